// A text box's text, held at one byte a character while every character lies
// below U+0100, as a dump and its array do, and at two (UTF-16) once one does not:
// half the memory of a QString for what the boxes mostly hold. It is shared, not
// copied, as a QString is. TextSpan is a view of one, of either width.
#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstring>
#include <span>

namespace platform {

class TextSpan {
public:
    constexpr TextSpan() = default;
    constexpr TextSpan(const uchar *latin1, qsizetype size)
        : data_(latin1)
        , size_(size) {}
    constexpr TextSpan(const char16_t *utf16, qsizetype size)
        : data_(utf16)
        , size_(size)
        , wide_(true) {}
    TextSpan(QLatin1StringView text)
        : TextSpan(reinterpret_cast<const uchar *>(text.data()), text.size()) {}
    TextSpan(QStringView text)
        : TextSpan(text.utf16(), text.size()) {}

    [[nodiscard]] qsizetype size() const { return size_; }
    [[nodiscard]] bool isEmpty() const { return size_ == 0; }
    // Whether the units are UTF-16; else they are Latin-1 bytes.
    [[nodiscard]] bool isWide() const { return wide_; }
    [[nodiscard]] char16_t operator[](qsizetype i) const {
        return wide_ ? utf16()[i] : char16_t(latin1()[i]);
    }
    [[nodiscard]] const uchar *latin1() const { return static_cast<const uchar *>(data_); }
    [[nodiscard]] const char16_t *utf16() const { return static_cast<const char16_t *>(data_); }

    [[nodiscard]] TextSpan sliced(qsizetype position, qsizetype size) const {
        return wide_ ? TextSpan(utf16() + position, size) : TextSpan(latin1() + position, size);
    }
    [[nodiscard]] TextSpan sliced(qsizetype position) const {
        return sliced(position, size_ - position);
    }
    [[nodiscard]] TextSpan first(qsizetype size) const { return sliced(0, size); }

    // Calls `f` with the units as a std::span of uchar or of char16_t: loops over a
    // text are written once and compiled for each width.
    template <class F> decltype(auto) visit(F &&f) const {
        return wide_ ? f(std::span<const char16_t>(utf16(), std::size_t(size_)))
                     : f(std::span<const uchar>(latin1(), std::size_t(size_)));
    }

    [[nodiscard]] qsizetype indexOf(char16_t c, qsizetype from = 0) const;
    [[nodiscard]] qsizetype lastIndexOf(char16_t c) const;
    [[nodiscard]] bool contains(char16_t c) const { return indexOf(c) >= 0; }
    // Whether every character lies below U+0100, so that one byte holds each.
    [[nodiscard]] bool isLatin1() const;
    [[nodiscard]] QString toString() const;

    friend bool operator==(TextSpan a, TextSpan b);

private:
    const void *data_ = nullptr;
    qsizetype size_ = 0;
    bool wide_ = false;
};

class CompactText {
public:
    CompactText() = default;
    // At one byte a character where every one fits, else as UTF-16.
    explicit CompactText(QStringView text);
    explicit CompactText(const char16_t *text)
        : CompactText(QStringView(text)) {}
    [[nodiscard]] static CompactText fromLatin1(QByteArray latin1);
    // At one byte a character where every one fits, else `text` itself.
    [[nodiscard]] static CompactText narrowest(QString text);
    // Kept at two bytes a character whatever it holds.
    [[nodiscard]] static CompactText fromUtf16(QString utf16);
    // ASCII, as a dump is, becomes the text without a copy.
    [[nodiscard]] static CompactText fromUtf8(QByteArray utf8);
    // A copy of `text` at its own width.
    [[nodiscard]] static CompactText copyOf(TextSpan text);
    // `text` at two bytes a character if `wide`, else as it is: shared where it
    // already is at that width.
    [[nodiscard]] static CompactText atWidth(const CompactText &text, bool wide);

    [[nodiscard]] qsizetype size() const { return wide_ ? utf16_.size() : latin1_.size(); }
    [[nodiscard]] bool isEmpty() const { return size() == 0; }
    [[nodiscard]] bool isNull() const { return wide_ ? utf16_.isNull() : latin1_.isNull(); }
    [[nodiscard]] bool isWide() const { return wide_; }
    // Whether no other copy shares the units, so that an edit copies nothing.
    [[nodiscard]] bool isDetached() const {
        return wide_ ? utf16_.isDetached() : latin1_.isDetached();
    }
    // Where the units are, to tell whether two texts share them.
    [[nodiscard]] const void *constData() const {
        return wide_ ? static_cast<const void *>(utf16_.constData()) : latin1_.constData();
    }
    [[nodiscard]] char16_t operator[](qsizetype i) const { return span()[i]; }
    [[nodiscard]] TextSpan span() const {
        return wide_
                   ? TextSpan(QStringView(utf16_))
                   : TextSpan(reinterpret_cast<const uchar *>(latin1_.constData()), latin1_.size());
    }
    operator TextSpan() const { return span(); }
    // A copy of the units from `position` on, at this text's width.
    [[nodiscard]] CompactText mid(qsizetype position, qsizetype size) const;
    // At one byte a character where every one fits, else this text itself, shared.
    [[nodiscard]] CompactText narrowed() const;
    [[nodiscard]] QString toString() const { return span().toString(); }
    // The memory the text holds, room to spare included.
    [[nodiscard]] qsizetype bytesHeld() const {
        return wide_ ? utf16_.capacity() * qsizetype(sizeof(char16_t)) : latin1_.capacity();
    }

    // A copy of `text` with room to spare for at least `needed` units, at both ends,
    // at two bytes a character if `wide`: what an edited text is kept as, so that
    // typing into a large text does not copy it at every key; made on any thread.
    [[nodiscard]] static CompactText withRoom(TextSpan text, qsizetype needed, bool wide);
    // Before a change of the size by `growth` that inserts a text of `insertedWide`
    // width: the text detached, widened where it must be, and copied with room to
    // spare when it has none left.
    void makeRoom(qsizetype growth, bool insertedWide);
    // Replaces `removedUnits` units at `position` by `inserted`, of this text's width,
    // in the room makeRoom() made: moving whichever side of the change is shorter,
    // into the room in front of the text or behind it.
    void splice(qsizetype position, qsizetype removedUnits, TextSpan inserted);
    void swap(CompactText &other) noexcept {
        latin1_.swap(other.latin1_);
        utf16_.swap(other.utf16_);
        std::swap(wide_, other.wide_);
    }

    // The two texts one after the other, at the wider of their widths.
    friend CompactText operator+(const CompactText &a, const CompactText &b);
    friend bool operator==(const CompactText &a, const CompactText &b) {
        return a.span() == b.span();
    }
    friend bool operator==(const CompactText &a, QStringView b) { return a.span() == TextSpan(b); }

private:
    QByteArray latin1_;
    QString utf16_;
    bool wide_ = false;
};

} // namespace platform
