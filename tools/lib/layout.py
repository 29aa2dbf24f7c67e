#!/usr/bin/env python3
"""Where a control of the main window sits, from its Designer layout: the centre of
the control named, or with --form the form's size, in pixels of the form.

Usage: layout.py NAME | --form
"""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree

LAYOUT = pathlib.Path(__file__).resolve().parents[2] / "src/mainwindow/mainform.ui"


def rect(widget):
    box = widget.find("./property[@name='geometry']/rect")
    return [int(box.find(side).text) for side in ("x", "y", "width", "height")]


def centre(widget, name, left=0, top=0):
    """The centre of the widget `name` inside `widget`, which sits at left, top."""
    for child in widget.findall("widget"):
        x, y, width, height = rect(child)
        if child.get("name") == name:
            return left + x + width // 2, top + y + height // 2
        found = centre(child, name, left + x, top + y)
        if found:
            return found
    return None


def main():
    form = ElementTree.parse(LAYOUT).getroot().find("widget")
    if sys.argv[1:] == ["--form"]:
        print(*rect(form)[2:])
        return 0
    found = centre(form, sys.argv[1]) if len(sys.argv) == 2 else None
    if not found:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    print(*found)
    return 0


if __name__ == "__main__":
    sys.exit(main())
