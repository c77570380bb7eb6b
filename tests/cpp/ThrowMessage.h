#pragma once

#include <string>

// The message of the exception of type E that call throws; exceptions of other
// types escape to the test runner, which reports them as failures.
template <typename E, typename Call>
std::string ThrowMessage(Call&& call)
{
    try {
        call();
    } catch (const E& error) {
        return error.what();
    }
    return "<nothing thrown>";
}
