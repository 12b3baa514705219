#pragma once

// A computer's /proc, sysfs and /dev in a temporary folder, with a group database the
// test sets: what the port inventory and the port diagnosis read, made to order.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/FakeGroups.h"
#include "../support/TempDir.h"
#include "core/link/SystemPorts.h"

class FakeSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* d : {"proc", "sys/class/tty", "dev/serial/by-id"})
            std::filesystem::create_directories(root / d);
        env.procRoot = (root / "proc").string();
        env.sysRoot = (root / "sys").string();
        env.devRoot = (root / "dev").string();
        env.groups = &groups;
    }

    void Write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // A process in the fake /proc, holding `device` open when it is not empty.
    void FakeProcess(int pid, const std::string& comm, const std::string& device) {
        std::filesystem::path dir = root / "proc" / std::to_string(pid);
        Write(dir / "comm", comm + "\n");
        std::filesystem::create_directories(dir / "fd");
        if (!device.empty()) std::filesystem::create_symlink(device, dir / "fd" / "3");
    }
    // A USB adapter in the fake sysfs and /dev/serial/by-id.
    void FakeUsb(const std::string& name, const std::string& vendorId, const std::string& productId) {
        std::filesystem::path usb = root / "sys/devices/usb1/1-2";
        Write(usb / "idVendor", vendorId + "\n");
        Write(usb / "idProduct", productId + "\n");
        Write(usb / "manufacturer", "Acme\n");
        Write(usb / "product", "Logger Cable\n");
        Write(usb / "serial", "A10K7\n");
        std::filesystem::create_directories(usb / "1-2:1.0" / name);
        std::filesystem::create_directories(root / "sys/class/tty" / name);
        std::filesystem::create_directory_symlink(usb / "1-2:1.0", root / "sys/class/tty" / name / "device");
        std::filesystem::create_symlink("../../" + name,
                                        root / "dev/serial/by-id/usb-Acme_Logger_Cable_A10K7-if00-port0");
    }

    testsupport::TempDir tmp{"system"};
    std::filesystem::path root = tmp.Path();
    testsupport::FakeGroups groups;
    brennic::PortEnvironment env;
};
