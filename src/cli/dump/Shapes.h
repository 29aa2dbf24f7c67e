// Every shape of dump that --from reads: each defined once, by its name, what it
// is, and its reader. --from dump walks the table to find the shapes a text fits.
#pragma once

#include "ShapeReader.h"

#include <memory>
#include <span>
#include <string_view>

namespace cli::dump {

struct Shape {
    // As --from names it.
    std::string_view name;
    // As --help and messages name it.
    std::string_view description;
    std::unique_ptr<ShapeReader> (*make)();
    // Whether a text's first line that is not blank looks meant as this shape:
    // of a text that no shape reads, the fault is named in such a shape's terms.
    bool (*looksLike)(std::string_view firstLine);
};

[[nodiscard]] std::span<const Shape> shapes();
[[nodiscard]] const Shape *shapeNamed(std::string_view name);

} // namespace cli::dump
