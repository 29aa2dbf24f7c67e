// The text view's model without a widget: how a text is wrapped into rows and kept
// wrapped through edits, and how the document edits, selects and undoes. Every
// test runs twice: with texts held at one byte a character where they can be,
// and with every text held at two.
#include "controls/text/ClipboardText.h"
#include "controls/text/TextDocument.h"
#include "controls/text/TextRows.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using platform::CharacterWidths;
using platform::CompactText;
using platform::TextDocument;
using platform::TextRows;

namespace {

// Every character one unit wide, a wide one (U+4E00..) two; tab stops every 4.
CharacterWidths cellWidths() {
    return CharacterWidths(
        [](QStringView c) { return c.size() == 2 || c[0].unicode() >= 0x4E00 ? 2.0 : 1.0; }, 4);
}

QList<qsizetype> startsOf(const TextRows &rows) {
    QList<qsizetype> starts;
    for (qsizetype row = 0; row < rows.count(); ++row)
        starts << rows.start(row);
    return starts;
}

QList<qsizetype> wrapped(const CompactText &text, qreal width) {
    TextRows rows(cellWidths(), width);
    rows.wrap(text);
    return startsOf(rows);
}

} // namespace

class tst_TextModel : public QObject {
    Q_OBJECT

public:
    explicit tst_TextModel(bool wide)
        : wide_(wide) {}

private:
    // `text` as the run holds it: at one byte a character where every one fits, or
    // at two whatever it holds.
    [[nodiscard]] CompactText held(const QString &text) const {
        return wide_ ? CompactText::fromUtf16(QString(text.constData(), text.size()))
                     : CompactText(text);
    }
    bool wide_;

private slots:
    void wrapsIntoRows_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<qsizetype>>("starts");
        QTest::newRow("empty") << QString() << 4 << QList<qsizetype>{0};
        QTest::newRow("fits") << QStringLiteral("abcd") << 4 << QList<qsizetype>{0};
        QTest::newRow("no blank: anywhere")
            << QStringLiteral("abcdefghij") << 4 << QList<qsizetype>{0, 4, 8};
        QTest::newRow("after the last blank")
            << QStringLiteral("ab cd ef") << 6 << QList<qsizetype>{0, 6};
        QTest::newRow("blanks hang past the width")
            << QStringLiteral("abcd    ef") << 4 << QList<qsizetype>{0, 8};
        QTest::newRow("line breaks")
            << QStringLiteral("ab\ncd\r\n\nef") << 4 << QList<qsizetype>{0, 3, 7, 8};
        QTest::newRow("trailing line break: empty last row")
            << QStringLiteral("ab\n") << 4 << QList<qsizetype>{0, 3};
        QTest::newRow("CR LF takes no room")
            << QStringLiteral("abcd\r\nef") << 4 << QList<qsizetype>{0, 6};
        QTest::newRow("tab to the next stop")
            << QStringLiteral("a\tbcde") << 6 << QList<qsizetype>{0, 2};
        QTest::newRow("wide characters") << QStringLiteral("一二三") << 4 << QList<qsizetype>{0, 2};
        QTest::newRow("surrogate pair stays whole")
            << QStringLiteral("ab😀c") << 3 << QList<qsizetype>{0, 2};
        QTest::newRow("one character wider than the row")
            << QStringLiteral("一二") << 1 << QList<qsizetype>{0, 1};
    }
    void wrapsIntoRows() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QList<qsizetype>, starts);
        QCOMPARE(wrapped(held(text), width), starts);
        // A row at a time, as a large text is wrapped between events.
        TextRows sliced(cellWidths(), width);
        sliced.startWrap();
        while (!sliced.wrapFurther(held(text), 1))
            QVERIFY(!sliced.complete());
        QCOMPARE(startsOf(sliced), starts);
    }

    // Rows of printable ASCII in a fixed-pitch font take a shortcut; a font where
    // one unused character differs in width takes the full scan. Both agree.
    void fixedPitchRowsWrapAsTheFullScan() {
        const CharacterWidths oneOdd([](QStringView c) { return c[0] == u'~' ? 1.5 : 1.0; }, 4);
        QVERIFY(cellWidths().asciiAdvance() > 0);
        QCOMPARE(oneOdd.asciiAdvance(), 0);
        QRandomGenerator random(11);
        const QString alphabet = QStringLiteral("ab   c\r\n\t\n\t\t");
        for (int round = 0; round < 200; ++round) {
            QString text;
            for (int n = random.bounded(400); n > 0; --n)
                text += alphabet[random.bounded(alphabet.size())];
            const int width = random.bounded(1, 30);
            TextRows full(oneOdd, width);
            full.wrap(held(text));
            QVERIFY2(startsOf(full) == wrapped(held(text), width), qPrintable(text));
        }
    }

    void rowEndsAndPositions() {
        const CompactText text = held(QStringLiteral("abcdef\r\ngh"));
        TextRows rows(cellWidths(), 4);
        rows.wrap(text);
        QCOMPARE(startsOf(rows), (QList<qsizetype>{0, 4, 8}));
        QCOMPARE(rows.end(text, 0), 4);
        QCOMPARE(rows.end(text, 1), 6);
        QCOMPARE(rows.end(text, 2), 10);
        QCOMPARE(rows.rowOf(3), 0);
        QCOMPARE(rows.rowOf(4), 1);
        QCOMPARE(rows.rowOf(10), 2);
    }

    // Whatever the edits, the rows kept up to date are the rows a fresh wrap gives.
    void editsKeepTheRowsOfAFreshWrap_data() {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("words and lines") << QStringLiteral("ab  c\n");
        QTest::newRow("one long line without blanks") << QStringLiteral("0123456789ABCDEF");
        QTest::newRow("CR LF, tabs, wide and paired characters") << QStringLiteral("a\r\n\t一😀 ");
    }
    void editsKeepTheRowsOfAFreshWrap() {
        QFETCH(QString, alphabet);
        QRandomGenerator random(20261211);
        const auto piece = [&](int longest) {
            QString text;
            for (int n = random.bounded(longest + 1); n > 0; --n)
                text += alphabet[random.bounded(alphabet.size())];
            return text;
        };
        for (const int width : {1, 3, 7, 20}) {
            QString text = piece(300);
            TextRows rows(cellWidths(), width);
            rows.wrap(held(text));
            for (int step = 0; step < 400; ++step) {
                const qsizetype position = random.bounded(text.size() + 1);
                const qsizetype removed =
                    random.bounded(std::min<qsizetype>(text.size() - position, 12) + 1);
                const QString inserted = piece(step % 50 == 0 ? 200 : 6);
                text.replace(position, removed, inserted);
                rows.update(held(text), position, removed, inserted.size());
                QVERIFY2(startsOf(rows) == wrapped(held(text), width),
                         qPrintable(QStringLiteral("width %1, step %2").arg(width).arg(step)));
            }
        }
    }

    // In a long line without blanks the rows after an edit are kept where they
    // were; edits that add blanks, line breaks or other characters break the run.
    void editsInALongLineKeepTheRowsOfAFreshWrap() {
        QRandomGenerator random(7);
        const QString digits = QStringLiteral("0123456789abcdef");
        const QString others = QStringLiteral(" \n\t一😀");
        for (const int width : {1, 5, 16}) {
            QString text;
            for (int i = 0; i < 20'000; ++i)
                text += digits[random.bounded(digits.size())];
            TextRows rows(cellWidths(), width);
            rows.wrap(held(text));
            for (int step = 0; step < 300; ++step) {
                const qsizetype position = random.bounded(text.size() + 1);
                const qsizetype removed =
                    random.bounded(std::min<qsizetype>(text.size() - position, 3) + 1);
                QString inserted;
                for (int n = random.bounded(4); n > 0; --n)
                    inserted += step % 10 == 0 ? others[random.bounded(others.size())]
                                               : digits[random.bounded(digits.size())];
                text.replace(position, removed, inserted);
                rows.update(held(text), position, removed, inserted.size());
                QVERIFY2(startsOf(rows) == wrapped(held(text), width),
                         qPrintable(QStringLiteral("width %1, step %2").arg(width).arg(step)));
            }
        }
    }

    void edits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("type into empty") << QString() << 0 << 0 << "type x"
                                         << "x" << 1;
        QTest::newRow("type over a selection") << "abcd" << 1 << 3 << "type x"
                                               << "axd" << 2;
        QTest::newRow("backspace") << "abc" << 2 << 2 << "backspace"
                                   << "ac" << 1;
        QTest::newRow("backspace at the start") << "abc" << 0 << 0 << "backspace"
                                                << "abc" << 0;
        QTest::newRow("backspace takes CR LF whole") << "a\r\nb" << 3 << 3 << "backspace"
                                                     << "ab" << 1;
        QTest::newRow("delete takes a surrogate pair whole")
            << QStringLiteral("a😀b") << 1 << 1 << "delete"
            << "ab" << 1;
        QTest::newRow("delete at the end") << "abc" << 3 << 3 << "delete"
                                           << "abc" << 3;
        QTest::newRow("delete a selection") << "abcd" << 3 << 1 << "delete"
                                            << "ad" << 1;
        QTest::newRow("word back") << "ab cd ef" << 6 << 6 << "word back"
                                   << "ab ef" << 3;
        QTest::newRow("word forward") << "ab cd ef" << 1 << 1 << "word forward"
                                      << "acd ef" << 1;
    }
    void edits() {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, cursor);
        QFETCH(QString, operation);
        QFETCH(QString, result);
        QFETCH(int, cursorAfter);
        TextDocument document;
        document.setText(held(text));
        document.select(anchor, cursor);
        if (operation.startsWith(QStringLiteral("type ")))
            document.insert(held(operation.mid(5)), TextDocument::Edit::Typing);
        else if (operation == QStringLiteral("backspace"))
            document.removeTo(document.previousPosition(document.cursor()));
        else if (operation == QStringLiteral("delete"))
            document.removeTo(document.nextPosition(document.cursor()));
        else if (operation == QStringLiteral("word back"))
            document.removeTo(document.previousWordStart(document.cursor()));
        else if (operation == QStringLiteral("word forward"))
            document.removeTo(document.nextWordStart(document.cursor()));
        QCOMPARE(document.text().toString(), result);
        QCOMPARE(document.cursor(), cursorAfter);
        QVERIFY(!document.hasSelection());
    }

    // Ctrl+Right's stops from the start and Ctrl+Left's from the end, as
    // QPlainTextEdit makes them: punctuation is a word of its own, a line break a
    // stop of its own.
    void wordMoves_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("rightStops");
        QTest::addColumn<QList<qsizetype>>("leftStops");
        using Stops = QList<qsizetype>;
        QTest::newRow("array lines: stops at each comma")
            << QStringLiteral("0x41, 0x42,\r\n\t0x43") << Stops{4, 6, 10, 11, 13, 14, 18}
            << Stops{14, 13, 11, 10, 6, 4, 0};
        QTest::newRow("xxd lines")
            << QStringLiteral("00000000: 4142 4344  ABCD\r\n00000010: 45")
            << Stops{8, 10, 15, 21, 25, 27, 35, 37, 39} << Stops{37, 35, 27, 25, 21, 15, 10, 8, 0};
        QTest::newRow("hexdump -C line") << QStringLiteral("00000000  41 42 43 44  |ABCD|\n")
                                         << Stops{10, 13, 16, 19, 23, 24, 28, 29, 30}
                                         << Stops{29, 28, 24, 23, 19, 16, 13, 10, 0};
        QTest::newRow("runs of blanks and tabs")
            << QStringLiteral("de ad  be\tef") << Stops{3, 7, 10, 12} << Stops{10, 7, 3, 0};
        QTest::newRow("escapes") << QStringLiteral("\\x41\\x42") << Stops{1, 4, 5, 8}
                                 << Stops{5, 4, 1, 0};
        QTest::newRow("no-break and ideographic spaces are blanks")
            << QStringLiteral("ab\u00A0cd\u3000ef") << Stops{3, 6, 8} << Stops{6, 3, 0};
        QTest::newRow("Chinese, wide punctuation and a surrogate pair are word characters")
            << QStringLiteral("中文字符 abc 😀x，y、z。w") << Stops{5, 9, 18} << Stops{9, 5, 0};
        QTest::newRow("underscore belongs to a word, dots do not")
            << QStringLiteral("a_b a..b") << Stops{4, 5, 7, 8} << Stops{7, 5, 4, 0};
        QTest::newRow("empty lines")
            << QStringLiteral("x\n\ny") << Stops{1, 2, 3, 4} << Stops{3, 2, 1, 0};
        QTest::newRow("blanks opening the text")
            << QStringLiteral("  lead") << Stops{2, 6} << Stops{2, 0};
        QTest::newRow("blanks before a line break")
            << QStringLiteral("ab  \r\n  cd") << Stops{4, 6, 8, 10} << Stops{8, 6, 4, 0};
    }
    void wordMoves() {
        QFETCH(QString, text);
        TextDocument document;
        document.setText(held(text));
        QList<qsizetype> right;
        for (qsizetype at = 0; at < text.size();)
            right << (at = document.nextWordStart(at));
        QTEST(right, "rightStops");
        QList<qsizetype> left;
        for (qsizetype at = text.size(); at > 0;)
            left << (at = document.previousWordStart(at));
        QTEST(left, "leftStops");
    }

    // What one undo takes back after a run of edits, as in QPlainTextEdit: the texts
    // from the last edit back to the first. Edits: "<" Backspace, ">" Delete, "L" a
    // move left, a lower-case letter typed, "u" one undo first.
    void undoSteps_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QStringList>("undone");
        QTest::newRow("backspaces are one step")
            << "abcdef" << 6 << 6 << "<<<" << QStringList{"abc", "abcdef"};
        QTest::newRow("deletes are one step")
            << "abcdef" << 0 << 0 << ">>>" << QStringList{"def", "abcdef"};
        QTest::newRow("backspaces and deletes at one place")
            << "abcdef" << 3 << 3 << "<<>>" << QStringList{"af", "abcdef"};
        QTest::newRow("deletes and backspaces at one place")
            << "abcdef" << 3 << 3 << ">><<" << QStringList{"af", "abcdef"};
        QTest::newRow("typing, then backspaces")
            << "" << 0 << 0 << "xyz<<" << QStringList{"x", "xyz", ""};
        QTest::newRow("backspaces, then typing")
            << "abcd" << 4 << 4 << "<<xy" << QStringList{"abxy", "ab", "abcd"};
        QTest::newRow("a line break erased is a step of its own")
            << "ab\ncd" << 5 << 5 << "<<<<" << QStringList{"a", "ab", "ab\n", "ab\ncd"};
        QTest::newRow("a CR LF erased, too")
            << "ab\r\ncd" << 6 << 6 << "<<<<" << QStringList{"a", "ab", "ab\r\n", "ab\r\ncd"};
        QTest::newRow("deleting a line break, too")
            << "ab\ncd" << 1 << 1 << ">>>" << QStringList{"ad", "acd", "a\ncd", "ab\ncd"};
        QTest::newRow("a move ends the run")
            << "abcdef" << 6 << 6 << "<L<" << QStringList{"abce", "abcde", "abcdef"};
        QTest::newRow("an erased selection is a step of its own")
            << "abcdef" << 6 << 5 << "<<<" << QStringList{"abc", "abcde", "abcdef"};
        QTest::newRow("surrogate pairs") << QStringLiteral("a😀b😀") << 6 << 6 << "<<<"
                                         << QStringList{"a", QStringLiteral("a😀b😀")};
        QTest::newRow("after an undo, a new run")
            << "abcdef" << 6 << 6 << "<<u<" << QStringList{"abcde", "abcdef"};
    }
    void undoSteps() {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, cursor);
        QFETCH(QString, edits);
        QFETCH(QStringList, undone);
        TextDocument document;
        document.setText(held(text));
        document.select(anchor, cursor);
        for (const QChar edit : edits) {
            if (edit == u'<')
                document.removeTo(document.previousPosition(document.cursor()),
                                  TextDocument::Edit::Erasing);
            else if (edit == u'>')
                document.removeTo(document.nextPosition(document.cursor()),
                                  TextDocument::Edit::Erasing);
            else if (edit == u'L')
                document.moveCursor(document.previousPosition(document.cursor()));
            else if (edit == u'u')
                document.undo();
            else
                document.insert(held(edit), TextDocument::Edit::Typing);
        }
        QStringList texts{document.text().toString()};
        while (document.canUndo()) {
            document.undo();
            texts << document.text().toString();
        }
        QCOMPARE(texts, undone);
        // Undone, the caret and the selection are where they were before the run.
        QCOMPARE(document.cursor(), cursor);
        QCOMPARE(document.anchor(), anchor);
    }

    void positionsNeverSplitACharacter() {
        TextDocument document;
        document.setText(held(QStringLiteral("a\r\n😀")));
        document.moveCursor(2);
        QCOMPARE(document.cursor(), 1);
        document.moveCursor(4);
        QCOMPARE(document.cursor(), 3);
        QCOMPARE(document.nextPosition(1), 3);
        QCOMPARE(document.nextPosition(3), 5);
        QCOMPARE(document.previousPosition(5), 3);
        QCOMPARE(document.previousPosition(3), 1);
        QCOMPARE(document.wordAt(0), std::make_pair(qsizetype(0), qsizetype(1)));
    }

    void selectionToTextFoldsCrLf() {
        TextDocument document;
        document.setText(held(QStringLiteral("ab\r\ncd\ne\rf")));
        document.selectAll();
        QCOMPARE(document.selectedText(), QStringLiteral("ab\ncd\ne\rf"));
        QCOMPARE(document.text().toString(), QStringLiteral("ab\r\ncd\ne\rf"));
    }

    // A paste takes LF for every CR LF; Windows' clipboard carries CR LF for every LF
    // and keeps a lone CR, so that a copy read back is the text folded.
    void clipboardLineEnds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("withLineFeeds");
        QTest::addColumn<QString>("withCrLf");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a\nb")
                            << QStringLiteral("a\r\nb");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb")
                               << QStringLiteral("a\r\nb");
        QTest::newRow("lone CR") << QStringLiteral("a\rb\r") << QStringLiteral("a\rb\r")
                                 << QStringLiteral("a\rb\r");
        QTest::newRow("CR before CR LF")
            << QStringLiteral("\r\r\n") << QStringLiteral("\r\n") << QStringLiteral("\r\r\n");
        QTest::newRow("LF first and last") << QStringLiteral("\n\nx\n") << QStringLiteral("\n\nx\n")
                                           << QStringLiteral("\r\n\r\nx\r\n");
        QTest::newRow("surrogate pair")
            << QStringLiteral("\U0001F600\r\n") << QStringLiteral("\U0001F600\n")
            << QStringLiteral("\U0001F600\r\n");
    }
    void clipboardLineEnds() {
        QFETCH(QString, text);
        QFETCH(QString, withLineFeeds);
        QFETCH(QString, withCrLf);
        QCOMPARE(platform::withLineFeeds(held(text)).toString(), withLineFeeds);
        QString written(platform::sizeWithCrLf(held(text)), u'?');
        char16_t *const begin = reinterpret_cast<char16_t *>(written.data());
        QCOMPARE(platform::copyWithCrLf(held(text), begin) - begin, written.size());
        QCOMPARE(written, withCrLf);
        QCOMPARE(platform::withLineFeeds(held(written)), platform::withLineFeeds(held(text)));
    }

    // A copy read a piece at a time, as another program takes it, is the selection
    // folded and in UTF-8, whatever the size of the pieces: a CR LF cut between two
    // pieces folds all the same, no piece is larger than asked, and none cuts a
    // surrogate pair, so that each is whole UTF-8 of its own.
    void copyReadInPieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("to");
        QTest::addColumn<qsizetype>("largestPiece");
        const QString array = QStringLiteral("\t0x41, 0x42,\r\n").repeated(5000);
        const QString wide = QStringLiteral("\U0001F600\u00E4\u20AC x\r\n\r").repeated(3000);
        for (const qsizetype piece : {8, 9, 10, 11, 100, 4096, 1 << 20}) {
            const QByteArray size = QByteArray::number(piece);
            QTest::newRow("array, pieces of " + size)
                << array << qsizetype(0) << array.size() << piece;
            QTest::newRow("beyond ASCII, pieces of " + size)
                << wide << qsizetype(0) << wide.size() << piece;
            QTest::newRow("a part, pieces of " + size)
                << wide << qsizetype(3) << qsizetype(9000) << piece;
        }
        QTest::newRow("empty") << QString() << qsizetype(0) << qsizetype(0) << qsizetype(8);
    }
    void copyReadInPieces() {
        QFETCH(QString, text);
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, to);
        QFETCH(qsizetype, largestPiece);
        const platform::ClipboardText copy(held(text), from, to, 1);
        const QByteArray expected = QString(text.sliced(from, to - from))
                                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                        .toUtf8();
        QCOMPARE(copy.utf8(), expected);
        QVERIFY(copy.leastUtf8Size() <= expected.size());

        platform::ClipboardText::Utf8Reader reader(copy, largestPiece);
        QByteArray read;
        for (QByteArrayView piece = reader.next(); !piece.isEmpty(); piece = reader.next()) {
            QVERIFY(piece.size() <= largestPiece);
            QVERIFY(piece.isValidUtf8());
            read += piece;
        }
        QVERIFY(reader.atEnd());
        QCOMPARE(read, expected);
    }

    // A copy of an editable box's text lets go of it once a copy of its own is made,
    // small at once, large on a thread of its own, so that the box's next edit
    // copies nothing; a read-only box's text it keeps sharing.
    void copyLetsGoOfAnEditableText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("to");
        QTest::addColumn<platform::ClipboardText::Sharing>("sharing");
        QTest::addColumn<bool>("shared");
        using Sharing = platform::ClipboardText::Sharing;
        const QString large = QStringLiteral("0x41,\r\n\U0001F600").repeated(300'000);
        QTest::newRow("small part, editable")
            << large << qsizetype(5) << qsizetype(12) << Sharing::UntilCopied << false;
        QTest::newRow("large, editable")
            << large << qsizetype(0) << large.size() << Sharing::UntilCopied << false;
        QTest::newRow("large part, editable")
            << large << qsizetype(7) << large.size() - 3 << Sharing::UntilCopied << false;
        QTest::newRow("large, read-only")
            << large << qsizetype(0) << large.size() << Sharing::Always << true;
    }
    void copyLetsGoOfAnEditableText() {
        QFETCH(QString, text);
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, to);
        QFETCH(platform::ClipboardText::Sharing, sharing);
        QFETCH(bool, shared);
        // Made here, the text is the box's alone.
        const CompactText boxText = held(text);
        const platform::ClipboardText copy(boxText, from, to, 1, sharing);
        const QString expected = QString(text.sliced(from, to - from))
                                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(copy.withLineFeeds().toString(), expected);
        if (shared) {
            QVERIFY(!boxText.isDetached());
        } else {
            QTRY_VERIFY(boxText.isDetached());
        }
        QCOMPARE(copy.withLineFeeds().toString(), expected);
        QCOMPARE(copy.utf8(), expected.toUtf8());
    }

    // A large paste over the whole text takes the copy made on another thread as
    // the text itself, with room for typing; elsewhere the copy is not used.
    void pasteMadeReadyElsewhereIsTakenAsItIs_data() {
        QTest::addColumn<bool>("wholeSelected");
        QTest::newRow("over the whole text") << true;
        QTest::newRow("over a part") << false;
    }
    void pasteMadeReadyElsewhereIsTakenAsItIs() {
        QFETCH(bool, wholeSelected);
        TextDocument document;
        document.setText(held(QStringLiteral("old text")));
        document.select(wholeSelected ? 0 : 4, document.size());
        const CompactText pasted = held(QStringLiteral("0x41,\r\n").repeated(1000));
        CompactText roomy = TextDocument::withRoom(pasted);
        const void *const ready = roomy.constData();
        document.insert(pasted, TextDocument::Edit::Other, std::move(roomy));
        const QString expected =
            wholeSelected ? pasted.toString() : QStringLiteral("old ") + pasted.toString();
        QCOMPARE(document.text().toString(), expected);
        if (wholeSelected)
            QCOMPARE(document.text().constData(), ready);
        const void *const kept = document.text().constData();
        document.insert(held(QStringLiteral("x")), TextDocument::Edit::Typing);
        QCOMPARE(document.text().constData(), kept);
        document.undo();
        document.undo();
        QCOMPARE(document.text().toString(), QStringLiteral("old text"));
        document.redo();
        QCOMPARE(document.text().toString(), expected);
    }

    void typingIsOneUndoStep() {
        TextDocument document;
        document.setText(held(QStringLiteral("12")));
        document.moveCursor(1);
        for (const QChar c : QStringLiteral("abc"))
            document.insert(held(c), TextDocument::Edit::Typing);
        document.moveCursor(0);
        document.insert(held(QStringLiteral("x")), TextDocument::Edit::Typing);
        document.insert(held(QStringLiteral("PASTE")));
        QCOMPARE(document.text().toString(), QStringLiteral("xPASTE1abc2"));
        const QStringList expected{"x1abc2", "1abc2", "12"};
        for (const QString &before : expected) {
            document.undo();
            QCOMPARE(document.text().toString(), before);
        }
        QVERIFY(!document.canUndo());
        QCOMPARE(document.cursor(), 1);
        document.redo();
        QCOMPARE(document.text().toString(), QStringLiteral("1abc2"));
        QCOMPARE(document.cursor(), 4);
        document.insert(held(QStringLiteral("!")));
        QVERIFY(!document.canRedo());
    }

    // The history shares the texts it keeps with the document; replacing the whole
    // text again and again must not make room for ever more.
    void roomStaysBoundedWhenTheTextIsShared() {
        TextDocument document;
        document.setText(held(QString(1000, u'a')));
        for (int i = 0; i < 200; ++i) {
            document.selectAll();
            document.insert(held(QString(1000, QChar(u'a' + i % 26))));
        }
        const qsizetype unitBytes = wide_ ? 2 : 1;
        QVERIFY2(document.text().bytesHeld() < 4000 * unitBytes,
                 qPrintable(QString::number(document.text().bytesHeld())));
    }

    // The history drops its oldest steps past its budget, never the latest one. A
    // step done keeps the text it removed; what it inserted is the document's.
    void historyKeepsToItsBudget() {
        TextDocument document(100);
        for (const QChar c : {u'a', u'b', u'c'}) {
            document.selectAll();
            document.insert(held(QString(60, c)));
        }
        document.undo();
        QCOMPARE(document.text().toString(), QString(60, u'b'));
        QVERIFY(!document.canUndo());
        document.redo();
        document.selectAll();
        document.insert(held(QString(500, u'd')));
        QVERIFY(document.canUndo());
        document.undo();
        QCOMPARE(document.text().toString(), QString(60, u'c'));
    }

    // In a word longer than the longest a move or a double click scans, as a dump
    // without blanks is, they stop that far away.
    void wordMovesStopInALongWord() {
        TextDocument document;
        const qsizetype longest = TextDocument::kLongestWord;
        document.setText(held(QString(3 * longest, u'a') + QStringLiteral(" b")));
        QCOMPARE(document.nextWordStart(0), longest);
        QCOMPARE(document.nextWordStart(2 * longest + 10), 3 * longest + 1);
        QCOMPARE(document.previousWordStart(3 * longest), 2 * longest);
        QCOMPARE(document.wordAt(longest + 5),
                 std::make_pair(qsizetype(5), qsizetype(2 * longest + 5)));
    }

    // Edits move whichever side of the text is shorter; at any place, of any size, a
    // failed one undone, all of them taken back and done again, the text is what a
    // plain string makes of the same edits.
    void editsAnywhereMatchAPlainString() {
        QRandomGenerator random(7);
        const QString original = QString(200, u'a');
        TextDocument document;
        document.setText(held(original));
        QString expected = original;
        bool fail = false;
        document.setChangeObserver([&](qsizetype, const CompactText &, const CompactText &) {
            if (std::exchange(fail, false))
                throw std::bad_alloc();
        });
        for (int step = 0; step < 2000; ++step) {
            const auto at = [&] { return qsizetype(random.bounded(int(expected.size()) + 1)); };
            const qsizetype anchor = at(), cursor = at();
            const QString inserted(random.bounded(6), QChar(u'b' + step % 20));
            const CompactText insertedHeld = held(inserted);
            document.select(anchor, cursor);
            fail = step % 10 == 0 && (anchor != cursor || !inserted.isEmpty());
            if (fail) {
                QVERIFY_THROWS_EXCEPTION(std::bad_alloc, document.insert(insertedHeld));
                QCOMPARE(document.text().toString(), expected);
                continue;
            }
            document.insert(insertedHeld);
            expected.replace(std::min(anchor, cursor), std::abs(cursor - anchor), inserted);
            QCOMPARE(document.text().toString(), expected);
        }
        const QString done = expected;
        while (document.canUndo())
            document.undo();
        QCOMPARE(document.text().toString(), original);
        while (document.canRedo())
            document.redo();
        QCOMPARE(document.text().toString(), done);
    }

    // A text stays at one byte a character until a wider one arrives, and an edit
    // that brings one widens it, undo and all, unit for unit as before.
    void aWiderCharacterWidensTheText_data() {
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<bool>("widens");
        QTest::newRow("ASCII") << QStringLiteral("x") << false;
        QTest::newRow("Latin-1 and a no-break space") << QStringLiteral("\u00E4\u00A0") << false;
        QTest::newRow("Chinese") << QStringLiteral("中") << true;
        QTest::newRow("surrogate pair") << QStringLiteral("\U0001F600") << true;
    }
    void aWiderCharacterWidensTheText() {
        QFETCH(QString, inserted);
        QFETCH(bool, widens);
        const QString text = QStringLiteral("0x41,\r\n0x42");
        TextDocument document;
        document.setText(held(text));
        document.moveCursor(5);
        document.insert(CompactText(inserted), TextDocument::Edit::Typing);
        QCOMPARE(document.text().isWide(), wide_ || widens);
        QCOMPARE(document.text().toString(), QString(text).insert(5, inserted));
        QCOMPARE(document.cursor(), 5 + inserted.size());
        document.undo();
        QCOMPARE(document.text().toString(), text);
        document.redo();
        QCOMPARE(document.text().toString(), QString(text).insert(5, inserted));
    }

    // The memory a text of N characters holds: N bytes at one byte a character and
    // 2N at two, as given; once edited, room at each end besides, an eighth of the
    // text at most.
    void memoryHeldForAText() {
        constexpr qsizetype n = qsizetype(1) << 20;
        const qsizetype unit = wide_ ? 2 : 1;
        TextDocument document;
        document.setText(held(QString(n, u'a')));
        QVERIFY(document.text().bytesHeld() >= n * unit);
        QVERIFY2(document.text().bytesHeld() <= n * unit + 64,
                 qPrintable(QString::number(document.text().bytesHeld())));
        document.moveCursor(n / 2);
        document.insert(held(QStringLiteral("0")), TextDocument::Edit::Typing);
        QVERIFY2(document.bytesHeld() <= (n + n / 4 + 256) * unit,
                 qPrintable(QString::number(document.bytesHeld())));
        // A paste over it is held once, by the text: its step keeps what it removed.
        document.setText(held(QStringLiteral("old")));
        document.selectAll();
        const CompactText pasted = held(QString(n, u'b'));
        document.insert(pasted, TextDocument::Edit::Other, TextDocument::withRoom(pasted));
        QVERIFY2(document.bytesHeld() <= (n + n / 4 + 256) * unit,
                 qPrintable(QString::number(document.bytesHeld())));
        document.undo();
        QCOMPARE(document.text().toString(), QStringLiteral("old"));
        document.redo();
        QCOMPARE(document.text(), pasted);
    }

    // A change the observer cannot take (memory ran out in the rows) is undone whole.
    void failedChangeLeavesAllAsItWas() {
        TextDocument document;
        document.setText(held(QStringLiteral("abc")));
        document.select(1, 2);
        bool fail = true;
        document.setChangeObserver([&](qsizetype, const CompactText &, const CompactText &) {
            if (fail)
                throw std::bad_alloc();
        });
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, document.insert(held(QStringLiteral("xyz"))));
        QCOMPARE(document.text().toString(), QStringLiteral("abc"));
        QCOMPARE(document.selectedText(), QStringLiteral("b"));
        QVERIFY(!document.canUndo());
        fail = false;
        document.insert(held(QStringLiteral("xyz")));
        QCOMPARE(document.text().toString(), QStringLiteral("axyzc"));
    }
};

class tst_TextModelAtOneByte : public tst_TextModel {
    Q_OBJECT
public:
    tst_TextModelAtOneByte()
        : tst_TextModel(false) {}
};

class tst_TextModelAtTwoBytes : public tst_TextModel {
    Q_OBJECT
public:
    tst_TextModelAtTwoBytes()
        : tst_TextModel(true) {}
};

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    tst_TextModelAtOneByte oneByte;
    tst_TextModelAtTwoBytes twoBytes;
    return QTest::qExec(&oneByte, argc, argv) | QTest::qExec(&twoBytes, argc, argv);
}
#include "tst_text_model.moc"
