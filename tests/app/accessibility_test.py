#!/usr/bin/env python3
"""The real program as a screen reader meets it over the accessibility bus (AT-SPI):
every control the user can operate, with its name; the input box's text, caret and
selection, read and set, its edits and what it announces of them; the read-only
output box, filled by 格式化; and the caption's close button, which ends the program.

Usage: accessibility_test.py (the program already runs, on this session's bus)."""
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(what)
        print("FAIL %s: got %r, expected %r" % (what, got, expected))
    else:
        print("ok   %s" % what)


def wait_for(what, condition, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    print("FAIL %s: not within %d s" % (what, seconds))
    sys.exit(1)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "hexloom" and app.childCount:
            return app
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


OPERABLE = {"push button", "radio button", "text", "scroll bar", "progress bar"}

app = wait_for("the program on the accessibility bus", application)
window = app.getChildAtIndex(0)
check("the window", (window.getRoleName(), window.name), ("frame", "Hexloom"))
controls = [(node.getRoleName(), node.name) for node in walk(window)
            if node.getRoleName() in OPERABLE]
check("the controls, by role and name", controls, [
    ("push button", "系统菜单"), ("push button", "最小化"), ("push button", "关闭"),
    ("progress bar", "格式化进度："), ("scroll bar", "原始数据水平滚动条"),
    ("scroll bar", "原始数据垂直滚动条"), ("text", "原始数据"), ("push button", "格式化"),
    ("text", "每行输出字节数："), ("radio button", "大写"), ("radio button", "小写"),
    ("push button", "字体"), ("scroll bar", "格式化结果水平滚动条"),
    ("scroll bar", "格式化结果垂直滚动条"), ("text", "格式化结果")])


def control(role, name):
    return next(node for node in walk(window) if (node.getRoleName(), node.name) == (role, name))


source = control("text", "原始数据")
output = control("text", "格式化结果")
check("the input box is editable", "EditableText" in source.get_interfaces(), True)
check("the output box is not", "EditableText" in output.get_interfaces(), False)

heard = []


def hear(event):
    if event.source == source:
        text = event.any_data if event.type.startswith("object:text-changed") else None
        heard.append((event.type, event.detail1, text))


def wait_to_hear(what, expected):
    def arrived():
        GLib.MainContext.default().iteration(False)
        return expected in heard
    wait_for(what, arrived, 10)
    print("ok   %s" % what)


pyatspi.Registry.registerEventListener(hear, "object:text-changed:insert",
                                       "object:text-caret-moved")
typed = "de ad\r\nbe ef"
source.queryEditableText().insertText(0, typed, len(typed))
wait_to_hear("the insertion announced", ("object:text-changed:insert", 0, typed))
wait_to_hear("the caret's move announced", ("object:text-caret-moved", len(typed), None))
text = source.queryText()
check("the input's text", text.getText(0, -1), typed)
check("its length, a CR LF two units", text.characterCount, len(typed))
check("its caret, after the insertion", text.caretOffset, len(typed))
check("a range of it", text.getText(3, 9), "ad\r\nbe")
check("the line at an offset",
      text.getTextAtOffset(8, pyatspi.TEXT_BOUNDARY_LINE_START)[0], "be ef")
check("the CR LF as one character",
      text.getTextAtOffset(5, pyatspi.TEXT_BOUNDARY_CHAR)[0], "\r\n")
text.setSelection(0, 3, 9)
check("the selection set", (text.getNSelections(), tuple(text.getSelection(0))), (1, (3, 9)))
check("the caret at its end", text.caretOffset, 9)
text.setCaretOffset(1)
check("the caret set", (text.caretOffset, text.getNSelections()), (1, 0))
source.queryEditableText().deleteText(0, 3)
check("a deletion", text.getText(0, -1), "ad\r\nbe ef")

control("push button", "格式化").queryAction().doAction(0)
# Added to the box as a line of its own, as the output always is.
expected = "const byte code[] = {\r\n\t0xAD, 0xBE, 0xEF\r\n};\r\n"
wait_for("the output", lambda: output.queryText().characterCount == len(expected))
check("the output's text", output.queryText().getText(0, -1), expected)
check("its first line",
      output.queryText().getTextAtOffset(0, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
      "const byte code[] = {\r\n")

# Last, the caption's close button, pressed as a screen reader presses it: the
# program ends.
control("push button", "关闭").queryAction().doAction(0)

print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
