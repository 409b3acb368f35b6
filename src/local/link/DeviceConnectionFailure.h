#pragma once

#include <exception>

namespace velmorix::local {

// How a device connection ended, as send and receive report it: closed with a WebSocket close
// code, refused at the upgrade with an HTTP status, or lost without either.
struct DeviceConnectionFailure : std::exception
{
    enum class Case { Closed, Rejected, Lost };

    Case kind = Case::Lost;
    // The close code of Closed, the HTTP status of Rejected; 0 for Lost.
    int value = 0;

    static DeviceConnectionFailure closed(int code) { return {Case::Closed, code}; }
    static DeviceConnectionFailure rejected(int status) { return {Case::Rejected, status}; }
    static DeviceConnectionFailure lost() { return {Case::Lost, 0}; }

    DeviceConnectionFailure(Case which, int number) : kind(which), value(number) {}
    const char *what() const noexcept override { return "device connection ended"; }
    friend bool operator==(const DeviceConnectionFailure &a, const DeviceConnectionFailure &b)
    {
        return a.kind == b.kind && a.value == b.value;
    }
};

} // namespace velmorix::local
