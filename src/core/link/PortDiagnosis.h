#pragma once

// Why a serial port cannot be opened or used, in words a technician can act on. On
// Linux most failed connections are not the logger's fault: a group the user lacks,
// another program holding the port, ModemManager probing a USB modem port, a wrong
// device name. The facts come from link/SystemPorts.h, so tests fake the system there.

#include <cstdint>
#include <string>

#include "core/link/SystemPorts.h"

namespace brennic {

// The second line of a failed transfer's message: the device and the cause of `error`
// (an errno), or empty when there is nothing to add beyond the first line. `noResponse`
// asks only for causes that make a logger seem silent (ModemManager probing the port).
// A network port says itself what went wrong (Port::FailureDetail): nothing here.
std::string DiagnosePort(const PortAddress& address, uint32_t error, const PortEnvironment& env,
                         bool noResponse = false);

// One line of `ports --verbose`: the device, its state, and for USB adapters what sysfs
// says about them.
std::string DescribePortState(const std::string& device, uint32_t openError, const PortEnvironment& env);

}  // namespace brennic
