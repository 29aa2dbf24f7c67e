/*
 * Implements the two-width text and its view. TextSpan takes a path by its width flag, and
 * CompactText keeps either a Latin-1 QByteArray or a UTF-16 QString, narrowing where every unit
 * fits. An edit takes two calls in order: makeRoom() detaches, widens and, when short, recopies
 * through withRoom() with free room at both ends; splice() then rewrites units inside that room.
 */
#include "controls/text/CompactText.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Reads `inserted` as Latin-1 bytes, so it must be narrow; the QString overloads of replaceUnits
// and prependUnits read it as UTF-16 and need it wide.
void replaceUnits(QByteArray &text, qsizetype position, qsizetype removed, TextSpan inserted) {
    text.replace(
        position, removed,
        QByteArrayView(reinterpret_cast<const char *>(inserted.latin1()), inserted.size()));
}

void replaceUnits(QString &text, qsizetype position, qsizetype removed, TextSpan inserted) {
    text.replace(position, removed, reinterpret_cast<const QChar *>(inserted.utf16()),
                 inserted.size());
}

void prependUnits(QByteArray &text, TextSpan inserted) {
    text.prepend(
        QByteArrayView(reinterpret_cast<const char *>(inserted.latin1()), inserted.size()));
}

void prependUnits(QString &text, TextSpan inserted) {
    text.prepend(reinterpret_cast<const QChar *>(inserted.utf16()), inserted.size());
}

void appendUnits(QByteArray &text, TextSpan appended) {
    text.append(reinterpret_cast<const char *>(appended.latin1()), appended.size());
}

// The one helper that takes either width: a narrow span is widened as it is appended, which is how
// operator+ and storeWithRoom widen a Latin-1 text.
void appendUnits(QString &text, TextSpan appended) {
    if (appended.isWide())
        text.append(QStringView(appended.utf16(), appended.size()));
    else
        text.append(
            QLatin1StringView(reinterpret_cast<const char *>(appended.latin1()), appended.size()));
}

template <class Store> Store storeWithRoom(TextSpan text, qsizetype needed) {
    needed = std::max(needed, text.size());
    // An eighth of the text, up to a megabyte: a million keys before a copy of the
    // whole text is made again, without a large text's room outweighing its rows.
    const qsizetype room = std::clamp<qsizetype>(needed / 8, 64, qsizetype(1) << 20);
    // Example: needed 800 gives room 100 and a store of 100 + 800 + 100 + 1 units; needed 100
    // gives 12, raised to 64.
    Store roomy(room + needed + room + 1, Qt::Uninitialized);
    roomy.truncate(room);
    appendUnits(roomy, text);
    // Qt moves a string's start forward when its first units are removed: the room
    // stays in front of the text, where prepend() takes it. Removing them all would
    // truncate instead, so one unit more stands behind the text meanwhile.
    roomy.append(typename Store::value_type());
    roomy.remove(0, room);
    roomy.chop(1);
    return roomy;
}

template <class Unit, class Store>
void spliceStore(Store &text, qsizetype position, qsizetype removedUnits, TextSpan inserted) {
    const qsizetype growth = inserted.size() - removedUnits;
    const qsizetype unitsAfter = text.size() - position - removedUnits;
    // A change that keeps the size, or has no fewer units before it than after it, is left to Qt's
    // replace, which moves the tail.
    if (growth == 0 || position >= unitsAfter) {
        replaceUnits(text, position, removedUnits, inserted);
        return;
    }
    // Fewer units lie before the change than after it: those before move, into the
    // room in front of the text or out of the way of a shorter insertion, and a
    // typed key at the start of a long line costs no more than one at its end.
    const auto *const from = reinterpret_cast<const Unit *>(
        inserted.isWide() ? static_cast<const void *>(inserted.utf16()) : inserted.latin1());
    // Example: "abcdefgh", position 1, one unit removed, "XYZ" inserted. Growth is 2, so "XY" is
    // prepended as filler and "a" moves to the new front. "XYZ" is then written after it, up to
    // and over the old "b", giving "aXYZcdefgh".
    if (growth > 0) {
        prependUnits(text, inserted.first(growth));
        Unit *const units = reinterpret_cast<Unit *>(text.data());
        std::memmove(units, units + growth, std::size_t(position) * sizeof(Unit));
        std::copy(from, from + inserted.size(), units + position);
    } else {
        // Shrinking: the head shifts toward the tail by -growth units, the insertion follows it,
        // and the stale units in front are removed. For example, "abcdefgh", position 1, three
        // removed, "X" inserted gives "aXefgh".
        Unit *const units = reinterpret_cast<Unit *>(text.data());
        std::memmove(units - growth, units, std::size_t(position) * sizeof(Unit));
        std::copy(from, from + inserted.size(), units - growth + position);
        text.remove(0, -growth);
    }
}

} // namespace

qsizetype TextSpan::indexOf(char16_t c, qsizetype from) const {
    if (from >= size_)
        return -1;
    if (wide_)
        return QStringView(utf16(), size_).indexOf(QChar(c), from);
    // A narrow span holds only units up to 0xff, so a larger one cannot be found, and memchr,
    // which compares as unsigned char, never sees it.
    if (c > 0xff)
        return -1;
    const void *const found = std::memchr(latin1() + from, c, std::size_t(size_ - from));
    return found ? static_cast<const uchar *>(found) - latin1() : -1;
}

qsizetype TextSpan::lastIndexOf(char16_t c) const {
    if (wide_)
        return QStringView(utf16(), size_).lastIndexOf(QChar(c));
    for (qsizetype i = size_ - 1; i >= 0; --i)
        if (latin1()[i] == c)
            return i;
    return -1;
}

bool TextSpan::isLatin1() const {
    return !wide_ || QtPrivate::isLatin1(QStringView(utf16(), size_));
}

QString TextSpan::toString() const {
    return wide_ ? QString(reinterpret_cast<const QChar *>(utf16()), size_)
                 : QString::fromLatin1(reinterpret_cast<const char *>(latin1()), size_);
}

bool operator==(TextSpan a, TextSpan b) {
    if (a.size() != b.size())
        return false;
    // Units are compared by value across all four width pairs, so a narrow 0xE9 equals a wide
    // U+00E9.
    return a.visit([&](auto x) {
        return b.visit([&](auto y) { return std::equal(x.begin(), x.end(), y.begin()); });
    });
}

CompactText::CompactText(QStringView text) {
    if (QtPrivate::isLatin1(text)) {
        latin1_ = text.toLatin1();
    } else {
        utf16_ = text.toString();
        wide_ = true;
    }
}

CompactText CompactText::fromLatin1(QByteArray latin1) {
    CompactText text;
    text.latin1_ = std::move(latin1);
    return text;
}

CompactText CompactText::narrowest(QString text) {
    return fromUtf16(std::move(text)).narrowed();
}

CompactText CompactText::narrowed() const {
    return wide_ && QtPrivate::isLatin1(utf16_) ? fromLatin1(utf16_.toLatin1()) : *this;
}

CompactText CompactText::fromUtf16(QString utf16) {
    CompactText text;
    text.utf16_ = std::move(utf16);
    text.wide_ = true;
    return text;
}

CompactText CompactText::fromUtf8(QByteArray utf8) {
    // ASCII bytes read the same as Latin-1, so the array is kept undecoded. Other UTF-8 is decoded
    // and then narrowed, so "é" in two UTF-8 bytes ends as one Latin-1 byte.
    if (QtPrivate::isAscii(QLatin1StringView(utf8)))
        return fromLatin1(std::move(utf8));
    return narrowest(QString::fromUtf8(utf8));
}

CompactText CompactText::copyOf(TextSpan text) {
    return text.isWide()
               ? fromUtf16(QString(reinterpret_cast<const QChar *>(text.utf16()), text.size()))
               : fromLatin1(QByteArray(reinterpret_cast<const char *>(text.latin1()), text.size()));
}

CompactText CompactText::atWidth(const CompactText &text, bool wide) {
    // Only a narrow text asked to be wide is copied; otherwise the result shares `text`.
    if (!wide || text.wide_)
        return text;
    return fromUtf16(text.toString());
}

CompactText CompactText::mid(qsizetype position, qsizetype size) const {
    return wide_ ? fromUtf16(utf16_.mid(position, size)) : fromLatin1(latin1_.mid(position, size));
}

CompactText operator+(const CompactText &a, const CompactText &b) {
    if (a.wide_ || b.wide_) {
        QString joined = a.toString();
        appendUnits(joined, b.span());
        return CompactText::fromUtf16(std::move(joined));
    }
    return CompactText::fromLatin1(a.latin1_ + b.latin1_);
}

CompactText CompactText::withRoom(TextSpan text, qsizetype needed, bool wide) {
    return wide || text.isWide() ? fromUtf16(storeWithRoom<QString>(text, needed))
                                 : fromLatin1(storeWithRoom<QByteArray>(text, needed));
}

void CompactText::makeRoom(qsizetype growth, bool insertedWide) {
    const bool wide = wide_ || insertedWide;
    const qsizetype needed = std::max(size(), size() + growth);
    const qsizetype capacity = wide_ ? utf16_.capacity() : latin1_.capacity();
    // The copy is skipped only when the width stays, no other copy shares the units and the
    // capacity holds the new size.
    if (wide == wide_ && isDetached() && needed <= capacity)
        return;
    CompactText roomy = withRoom(span(), needed, wide);
    swap(roomy);
}

void CompactText::splice(qsizetype position, qsizetype removedUnits, TextSpan inserted) {
    // Must follow makeRoom() for the same change, which leaves this text at `inserted`'s width:
    // the helpers read `inserted`'s units at the store's width without converting them.
    if (wide_)
        spliceStore<char16_t>(utf16_, position, removedUnits, inserted);
    else
        spliceStore<uchar>(latin1_, position, removedUnits, inserted);
}

} // namespace platform
