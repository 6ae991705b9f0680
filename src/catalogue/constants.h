#pragma once

namespace wimdesk {

// Subclass of an unclassified vehicle unless the catalogue names another.
constexpr long long DEFAULT_NO_CLASS = 140;

// Axles closer than this (metres) belong to one group unless the catalogue names another distance.
constexpr double DEFAULT_GROUP_MAX_DISTANCE = 1.75;

}  // namespace wimdesk
