#pragma once
// The message of the failure a piece of code throws.
#include <string>

#include "error.h"

// Runs f and returns the message of the wimdesk::Error it throws, or "" when it throws none.
// Other exceptions pass through and fail the test.
template <class F>
std::string failure_message(F&& f)
{
    try {
        f();
    } catch (const wimdesk::Error& e) {
        return e.what();
    }
    return "";
}
