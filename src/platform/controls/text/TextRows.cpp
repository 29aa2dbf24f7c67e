#include "controls/text/TextRows.h"

#include <QChar>

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// The first unit in [from, to) that is not printable ASCII, or `to`; `lastBlank`
// becomes the last blank before it. Eight or sixteen units at a time where the
// processor can.
template <class Unit>
qsizetype findUnprintable(const Unit *units, qsizetype from, qsizetype to, qsizetype &lastBlank) {
    qsizetype i = from;
#if defined(__SSE2__)
    if constexpr (sizeof(Unit) == 2) {
        const __m128i below = _mm_set1_epi16(0x20);
        const __m128i above = _mm_set1_epi16(0x7e);
        const __m128i blank = _mm_set1_epi16(' ');
        for (; i + 8 <= to; i += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            // Signed comparisons: units from 0x8000 on count as below 0x20.
            const __m128i outside =
                _mm_or_si128(_mm_cmplt_epi16(eight, below), _mm_cmpgt_epi16(eight, above));
            if (_mm_movemask_epi8(outside))
                break;
            if (const auto blanks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, blank))))
                lastBlank = i + (31 - std::countl_zero(blanks)) / 2;
        }
    } else {
        const __m128i below = _mm_set1_epi8(0x20);
        const __m128i above = _mm_set1_epi8(0x7e);
        const __m128i blank = _mm_set1_epi8(' ');
        for (; i + 16 <= to; i += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            // Signed comparisons: bytes from 0x80 on count as below 0x20.
            const __m128i outside =
                _mm_or_si128(_mm_cmplt_epi8(sixteen, below), _mm_cmpgt_epi8(sixteen, above));
            if (_mm_movemask_epi8(outside))
                break;
            if (const auto blanks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, blank))))
                lastBlank = i + (31 - std::countl_zero(blanks));
        }
    }
#endif
    for (; i < to; ++i) {
        const char16_t c = units[i];
        if (char16_t(c - 0x20) >= 0x5f)
            return i;
        if (c == u' ')
            lastBlank = i;
    }
    return to;
}

} // namespace

TextRows::TextRows(CharacterWidths widths, qreal width)
    : widths_(std::move(widths))
    , width_(CharacterWidths::fromPixels(width)) {}

template <class Unit>
qsizetype TextRows::nextAsciiRowStart(std::span<const Unit> text, qsizetype start,
                                      bool &full) const {
    const CharacterWidths::Width advance = widths_.asciiAdvance();
    if (advance <= 0)
        return -1;
    const Unit *const units = text.data();
    const auto size = qsizetype(text.size());
    // Tabs that open the row, as they open every line of an array.
    qsizetype first = start;
    CharacterWidths::Width indent = 0;
    while (first < size && units[first] == u'\t') {
        indent = widths_.afterTab(indent);
        ++first;
    }
    const qsizetype fitting = first > start ? (width_ - indent) / advance
                                            : std::max<CharacterWidths::Width>(1, width_ / advance);
    if (fitting <= 0)
        return -1;
    const qsizetype overflow = first + fitting;
    const qsizetype checked = std::min(size, overflow + 1);
    qsizetype lastBlank = first - 1;
    if (const qsizetype stop = findUnprintable(units, first, checked, lastBlank); stop < checked) {
        if (units[stop] == u'\n')
            return stop + 1;
        if (units[stop] == u'\r' && stop + 1 < size && units[stop + 1] == u'\n')
            return stop + 2;
        return -1;
    }
    if (size <= overflow)
        return size;
    // Blanks where the row overflows hang past its end: the full scan sees to them.
    if (units[overflow] == u' ')
        return -1;
    full = first == start && lastBlank < start;
    return lastBlank >= start ? lastBlank + 1 : overflow;
}

template <class Unit>
qsizetype TextRows::nextRowStart(std::span<const Unit> text, qsizetype start, bool &full) const {
    full = false;
    if (const qsizetype next = nextAsciiRowStart(text, start, full); next >= 0)
        return next;
    const Unit *const units = text.data();
    const auto size = qsizetype(text.size());
    CharacterWidths::Width x = 0;
    qsizetype breakAfter = start;
    for (qsizetype i = start; i < size; ++i) {
        const char16_t c = units[i];
        if (c == u'\n')
            return i + 1;
        if (c == u' ' || c == u'\t') {
            x = c == u'\t' ? widths_.afterTab(x) : x + widths_.advance(c);
            breakAfter = i + 1;
            continue;
        }
        if (c == u'\r' && i + 1 < size && units[i + 1] == u'\n')
            continue;
        const bool pair = sizeof(Unit) == 2 && QChar::isHighSurrogate(c) && i + 1 < size &&
                          QChar::isLowSurrogate(units[i + 1]);
        const CharacterWidths::Width advance =
            pair ? widths_.advance(c, units[i + 1]) : widths_.advance(c);
        if (x + advance > width_ && i > start)
            return breakAfter > start ? breakAfter : i;
        x += advance;
        i += pair;
    }
    return size;
}

template <class Entries, class Stop>
qsizetype TextRows::wrapFrom(TextSpan text, qsizetype start, Entries &rows, Stop &&stop) const {
    using Entry = typename Entries::value_type;
    for (;;) {
        bool full = false;
        const qsizetype next =
            text.visit([&](auto units) { return nextRowStart(units, start, full); });
        if (next == text.size()) {
            // A text that ends in a line break has an empty last row after it.
            if (next > start && text[next - 1] == u'\n') {
                if (stop(next, false))
                    return next;
                rows.push_back(Entry(entry(next, false)));
            }
            return -1;
        }
        if (stop(next, full))
            return next;
        rows.push_back(Entry(entry(next, full)));
        start = next;
    }
}

void TextRows::holdEntriesFor(qsizetype size) {
    if (size <= kLongestTextOfShortEntries || std::holds_alternative<LongEntries>(starts_))
        return;
    const ShortEntries &short_ = std::get<ShortEntries>(starts_);
    LongEntries long_(short_.begin(), short_.end());
    long_.reserve(long_.size() + long_.size() / 2);
    starts_ = std::move(long_);
}

void TextRows::wrap(TextSpan text) {
    const auto wrapInto = [&](auto rows) {
        wrapFrom(text, 0, rows, [](qsizetype, bool) { return false; });
        starts_ = std::move(rows);
    };
    if (text.size() <= kLongestTextOfShortEntries)
        wrapInto(ShortEntries{0});
    else
        wrapInto(LongEntries{0});
    complete_ = true;
}

void TextRows::startWrap() {
    starts_ = ShortEntries{0};
    complete_ = false;
}

bool TextRows::wrapFurther(TextSpan text, qsizetype rows) {
    if (complete_)
        return true;
    holdEntriesFor(text.size());
    return std::visit(
        [&](auto &starts) {
            const auto wanted = starts.size() + static_cast<std::size_t>(rows);
            if (wanted > starts.capacity()) {
                auto room = std::max(wanted, starts.capacity() + starts.capacity() / 2);
                // Once a thousand rows are known, room for all, as many as those
                // foretell: growing by half later would copy hundreds of megabytes in
                // one step.
                if (const qsizetype reached = positionOf(starts.back());
                    starts.size() >= 1024 && reached > 0)
                    room = std::max(room, static_cast<std::size_t>(double(starts.size()) * 1.25 *
                                                                   double(text.size()) /
                                                                   double(reached)));
                starts.reserve(room);
            }
            complete_ = wrapFrom(text, positionOf(starts.back()), starts,
                                 [&](qsizetype, bool) { return rows-- <= 0; }) < 0;
            return complete_;
        },
        starts_);
}

template <class Entries>
std::optional<TextRows::KeptRows> TextRows::keptFullRows(const Entries &starts, qsizetype start,
                                                         qsizetype delta) const {
    using Entry = typename Entries::value_type;
    const auto at = std::lower_bound(starts.begin(), starts.end(), Entry(entry(start, false)));
    if (at == starts.end() || positionOf(*at) != start)
        return std::nullopt;
    const auto k = static_cast<std::size_t>(at - starts.begin());
    // The new rows from `start` on are made of the old text from `start - delta` on;
    // where that lies in full old rows, the new rows are full too, and as long
    // as the new rows fit in it.
    auto last = static_cast<std::size_t>(std::min(rowOf(start - delta), qsizetype(k)));
    while (last + 1 < starts.size() && followsFullRow(starts[last + 1]))
        ++last;
    if (last <= k)
        return std::nullopt;
    const qsizetype fullRow = std::max<CharacterWidths::Width>(1, width_ / widths_.asciiAdvance());
    const qsizetype fitting = (positionOf(starts[last]) + delta - start) / fullRow;
    const std::size_t to =
        std::min(last, k + static_cast<std::size_t>(std::max<qsizetype>(0, fitting)));
    if (to <= k)
        return std::nullopt;
    return KeptRows{k, to};
}

template <class Entries>
void TextRows::replaceEntries(Entries &starts, std::size_t from, std::size_t to,
                              const std::vector<qsizetype> &with) {
    const auto begin = starts.begin();
    const std::size_t replaced = to - from;
    const std::size_t overlap = std::min(replaced, with.size());
    const auto at = std::copy_n(with.begin(), overlap, begin + static_cast<qsizetype>(from));
    if (replaced > with.size())
        starts.erase(at, at + static_cast<qsizetype>(replaced - with.size()));
    else
        starts.insert(at, with.begin() + static_cast<qsizetype>(overlap), with.end());
}

void TextRows::update(TextSpan text, qsizetype position, qsizetype removed, qsizetype inserted) {
    holdEntriesFor(text.size());
    std::visit([&](auto &starts) { update(starts, text, position, removed, inserted); }, starts_);
}

template <class Entries>
void TextRows::update(Entries &starts, TextSpan text, qsizetype position, qsizetype removed,
                      qsizetype inserted) {
    using Entry = typename Entries::value_type;
    const qsizetype delta = inserted - removed;
    // The unit before the edit counts too: a CR before LF and a surrogate pair take
    // their width from the unit after them. The row before may take in what now
    // fits at its end.
    qsizetype first = rowOf(std::max<qsizetype>(0, position - 1));
    if (first > 0 && text[start(first) - 1] != u'\n')
        --first;

    // Old rows that start behind the edit start where they did, moved by `delta`;
    // rewrapping stops at the first new row that starts where an old one does. In
    // a long line of full rows, the rows after the edit start where they did, not
    // moved: those are kept as they are, and rewrapping goes on after them.
    const qsizetype behind = position + std::max(inserted, removed);
    auto known =
        static_cast<std::size_t>(std::lower_bound(starts.begin() + first + 1, starts.end(),
                                                  Entry(entry(position + removed, false))) -
                                 starts.begin());
    std::optional<KeptRows> kept;
    bool metAfterFullRow = false;
    const auto meets = [&](qsizetype next, bool full) {
        while (known < starts.size() && positionOf(starts[known]) + delta < next)
            ++known;
        if (known < starts.size() && positionOf(starts[known]) + delta == next) {
            metAfterFullRow = full;
            return true;
        }
        if (!kept && full && next >= behind && widths_.asciiAdvance() > 0) {
            kept = keptFullRows(starts, next, delta);
            return kept.has_value();
        }
        return false;
    };
    std::vector<qsizetype> fresh;
    std::vector<qsizetype> freshAfterKept;
    qsizetype met = wrapFrom(text, start(first), fresh, meets);
    if (kept) {
        known = std::max(known, kept->to + 1);
        met = wrapFrom(text, positionOf(starts[kept->to]), freshAfterKept, meets);
    }
    if (met < 0)
        known = starts.size();

    if (const auto needed = starts.size() + fresh.size() + freshAfterKept.size();
        needed > starts.capacity())
        starts.reserve(std::max(needed, starts.capacity() + starts.capacity() / 2));
    // Nothing below allocates: the rows change only once all is in hand. The
    // changes go from the end back, so that the places before stay where they are.
    for (std::size_t row = known; row < starts.size(); ++row)
        starts[row] = Entry(qsizetype(starts[row]) + 2 * delta);
    if (known < starts.size())
        starts[known] = Entry(entry(positionOf(starts[known]), metAfterFullRow));
    if (kept) {
        replaceEntries(starts, kept->to + 1, known, freshAfterKept);
        starts[kept->from] = Entry(entry(positionOf(starts[kept->from]), true));
    }
    replaceEntries(starts, static_cast<std::size_t>(first + 1), kept ? kept->from : known, fresh);
}

qsizetype TextRows::end(TextSpan text, qsizetype row) const {
    const qsizetype start = this->start(row);
    qsizetype end = row + 1 < count() ? this->start(row + 1) : text.size();
    if (end > start && text[end - 1] == u'\n') {
        --end;
        if (end > start && text[end - 1] == u'\r')
            --end;
    }
    return end;
}

qsizetype TextRows::rowOf(qsizetype position) const {
    if (position <= 0)
        return 0;
    return std::visit(
        [position](const auto &starts) {
            using Entry = typename std::decay_t<decltype(starts)>::value_type;
            const auto after =
                std::upper_bound(starts.begin(), starts.end(), Entry(entry(position, true)));
            return std::max<qsizetype>(0, after - starts.begin() - 1);
        },
        starts_);
}

} // namespace platform
