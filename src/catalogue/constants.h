#pragma once

namespace wimdesk {

// Subclass of an unclassified vehicle unless the catalogue names another.
constexpr long long DEFAULT_NO_CLASS = 140;

}  // namespace wimdesk
