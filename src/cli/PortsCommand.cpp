// The computer's serial ports: `ports` lists those that open now, `ports --verbose` every
// serial device with what stands in its way.

#include "cli/PortsCommand.h"

#include <memory>

#include "core/document/ArdvelSetupDoc.h"
#include "core/link/Port.h"
#include "core/link/PortDiagnosis.h"
#include "core/link/SystemPorts.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

// Every serial device with what stands in its way, for the technician who wonders why
// a port is not offered.
int ListPortsVerbose(std::ostream& out, std::ostream& err) {
    // One environment object serves the whole listing: the search for devices and the description
    // of each row both work from it.
    PortEnvironment env;
    auto ports = ExistingSerialPorts(env);
    // An empty list is reported on standard error; the loop then has nothing to do and the exit
    // code is still kExitOk, so a script sees empty output, not a failure.
    if (ports.empty()) err << "brennicsetup-cli: no serial ports were found on this computer\n";
    for (const auto& device : ports) {
        uint32_t error = 0;
        const std::unique_ptr<Port> port = MakePort(PortAddress::Parse(device, PortAddress::Names::Devices));
        try {
            // Opening the port is the test itself; no data is read or written here before it is
            // closed. A PortFailure from either call ends up in `error`, which starts at 0 again
            // for each device, so DescribePortState gets 0 when both calls went through.
            port->Open(9600);
            port->Close();
        } catch (const PortFailure& e) {
            error = e.Error();
        }
        out << DescribePortState(device, error, env) << "\n";
    }
    return kExitOk;
}

int Ports(Invocation& in) {
    if (!in.line.inputs.empty() || in.line.Has(Option::Output)) return in.Usage("takes no arguments", false);
    // The verbose form is declared below with DocumentUse::None, so it has to branch off before
    // in.doc is touched.
    if (in.line.Has(Option::Verbose)) return ListPortsVerbose(in.out, in.err);
    auto lock = in.doc->LockStore();
    const auto& pc = in.doc->Store().Pc;
    // Slot 0 is skipped, as the names start at COM1, and the last slot tried is kComPortSlots - 1.
    // The entries of SerialDevices follow as bare names without a COM number.
    for (int n = 1; n < kComPortSlots; ++n)
        if (pc.ComPortAvailable[n] == 1) in.out << "COM" << n << "\t" << ComPortDevicePath(n) << "\n";
    for (const auto& device : pc.SerialDevices) in.out << WideToUtf8(device) << "\n";
    return kExitOk;
}

}  // namespace

const CommandDef& PortsCommand() {
    static const CommandDef command{
        .name = "ports",
        .forms =
            {
                {
                    .synopsis = "[--verbose]",
                    .summary = "list the serial ports that can be opened",
                    .options = {Option::Verbose},
                    .document = DocumentUse::NewWithPortProbe,
                },
                {
                    .selectedBy = Option::Verbose,
                    .options = {Option::Verbose},
                    .document = DocumentUse::None,
                },
            },
        .description =
            "Lists the serial ports that could be opened just now: COMn names and device paths.\n"
            "--verbose lists every serial device instead, one per line with tab-separated fields:\n"
            "the device, its state (ready, busy by which process, no permission, ...) and, for\n"
            "USB adapters, vendor and product ids and names, serial number and the stable\n"
            "/dev/serial/by-id name.\n",
        .run = Ports,
    };
    return command;
}

}  // namespace brennic::cli
