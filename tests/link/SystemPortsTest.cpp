// The port inventory against a fake /proc, sysfs and /dev: which serial ports there are,
// what a USB adapter says of itself, the names a port is remembered and offered by.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/link/SystemPorts.h"
#include "FakeSystem.h"

using namespace brennic;

using SystemPortsTest = FakeSystemTest;

TEST(SystemPorts, ComNamesMapToTtyS) {
    EXPECT_EQ(ComPortDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(ComPortDevicePath(10), "/dev/ttyS9");
    EXPECT_EQ(ComPortDevicePath(255), "/dev/ttyS254");
    EXPECT_EQ(ComPortDevicePath(0), "");
    EXPECT_EQ(ComPortDevicePath(-3), "");
}

TEST_F(SystemPortsTest, OnlySerialPortsWithHardwareAreListedInNaturalOrder) {
    for (const char* n : {"ttyUSB10", "ttyUSB2", "ttyUSB0", "ttyACM1", "ttyS0", "ttyS1", "ttyS2", "ttyS",
                          "ttySAC0", "tty0", "console"})
        Write(root / "dev" / n, "");
    Write(root / "sys/class/tty/ttyS0/type", "4\n");
    Write(root / "sys/class/tty/ttyS1/type", "0\n");  // a node the kernel made without a UART
    // ttyS2 has no type at all: no UART either.
    const std::string d = env.devRoot + "/";
    EXPECT_EQ(ExistingSerialPorts(env), (std::vector<std::string>{d + "ttyACM1", d + "ttyS0", d + "ttyUSB0",
                                                                  d + "ttyUSB2", d + "ttyUSB10"}));
    std::filesystem::remove_all(root / "dev");
    EXPECT_TRUE(ExistingSerialPorts(env).empty());
}

TEST_F(SystemPortsTest, AUsbAdapterTellsItsFactsByDeviceAndByItsByIdLink) {
    FakeUsb("ttyUSB0", "0403", "6001");
    Write(root / "dev/ttyUSB0", "");
    const std::string byId = env.devRoot + "/serial/by-id/usb-Acme_Logger_Cable_A10K7-if00-port0";
    EXPECT_EQ(KernelPortName(byId), "ttyUSB0");
    for (const std::string& device : {std::string("/dev/ttyUSB0"), byId}) {
        const UsbInfo info = UsbInfoOf(device, env);
        EXPECT_EQ(info.vendorId, "0403") << device;
        EXPECT_EQ(info.productId, "6001") << device;
        EXPECT_EQ(info.vendor, "Acme") << device;
        EXPECT_EQ(info.product, "Logger Cable") << device;
        EXPECT_EQ(info.serial, "A10K7") << device;
        EXPECT_EQ(info.byIdPath, byId) << device;
    }
    // A port with no USB device above it in sysfs says nothing.
    Write(root / "sys/class/tty/ttyS0/type", "4\n");
    const UsbInfo uart = UsbInfoOf("/dev/ttyS0", env);
    EXPECT_TRUE(uart.vendorId.empty());
    EXPECT_TRUE(uart.byIdPath.empty());
}

TEST_F(SystemPortsTest, UsbAdaptersGoByTheirStableNames) {
    FakeUsb("ttyUSB0", "0403", "6001");
    const std::string byId = env.devRoot + "/serial/by-id/usb-Acme_Logger_Cable_A10K7-if00-port0";
    // Remembered by the by-id link, so another socket still finds the adapter.
    EXPECT_EQ(StablePortName("/dev/ttyUSB0", PortAddress::Parse("/dev/ttyUSB0"), env), byId);
    EXPECT_EQ(StablePortName(byId, PortAddress::Parse(byId), env), byId);
    EXPECT_EQ(StablePortName("COM1", PortAddress::Parse("/dev/ttyS0"), env), "COM1");
    EXPECT_EQ(StablePortName("/dev/pts/4", PortAddress::Parse("/dev/pts/4"), env), "/dev/pts/4");
    // Offered once, by the by-id link; a device without one stays as it is.
    EXPECT_EQ(PreferStableNames({"/dev/ttyUSB0", "/dev/ttyACM3", byId}, env),
              (std::vector<std::string>{"/dev/ttyACM3", byId}));
    EXPECT_EQ(PreferStableNames({"/dev/ttyUSB0"}, env), std::vector<std::string>{"/dev/ttyUSB0"});
}

TEST_F(SystemPortsTest, HoldersAreTheProcessesWithThePortOpenByPid) {
    FakeProcess(300, "minicom", "/dev/ttyUSB0");
    FakeProcess(12, "screen", "/dev/ttyUSB0");
    FakeProcess(50, "bash", "/dev/pts/1");
    Write(root / "proc/self/comm", "brennicsetup\n");  // not a process folder of its own
    const auto holders = PortHolders("/dev/ttyUSB0", env);
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].pid, 12);
    EXPECT_EQ(holders[0].program, "screen");
    EXPECT_EQ(holders[1].pid, 300);
    EXPECT_EQ(holders[1].program, "minicom");
    EXPECT_TRUE(PortHolders("/dev/ttyUSB1", env).empty());
    EXPECT_TRUE(ProcessRunning("bash", env));
    EXPECT_FALSE(ProcessRunning("brennicsetup", env));
    EXPECT_FALSE(ProcessRunning("ModemManager", env));
}
