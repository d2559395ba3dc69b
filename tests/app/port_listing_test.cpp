/*
 * Checks how port_infos turns the ports reported by the system into the list shown to the user.
 * Each test feeds hand-made ListedPort values through that one function and compares the resulting
 * names, kinds and descriptions, so no real port is needed.
 */
#include <gtest/gtest.h>

#include "app/port_listing.hpp"

namespace rx20::app {
namespace {

TEST(PortListing, KindsAndDescriptions) {
    const std::vector<ListedPort> listed{
        {"/dev/ttyUSB0", PortType::usb, 0x1A86, 0x7523, "USB Serial"},
        {"/dev/ttyUSB1", PortType::usb, 0x0403, 0x6001, std::nullopt},
        {"/dev/ttyUSB2", PortType::usb, 0x000a, 0xbeef, std::nullopt},
        {"/dev/ttyS4", PortType::pci, 0, 0, "ignored"},
        {"/dev/rfcomm0", PortType::bluetooth, 0, 0, std::nullopt},
        {"/dev/ttyS0", PortType::unknown, 0, 0, std::nullopt},
    };
    // Both USB ids are padded to four uppercase hex digits: 0x000a and 0xbeef give "000A:BEEF".
    // The PCI entry loses its description, while the USB one keeps it.
    EXPECT_EQ(port_infos(listed), (std::vector<PortInfo>{
                                      {"/dev/rfcomm0", "Bluetooth", std::nullopt},
                                      {"/dev/ttyS0", "Serial", std::nullopt},
                                      {"/dev/ttyS4", "PCI", std::nullopt},
                                      {"/dev/ttyUSB0", "USB 1A86:7523", "USB Serial"},
                                      {"/dev/ttyUSB1", "USB 0403:6001", std::nullopt},
                                      {"/dev/ttyUSB2", "USB 000A:BEEF", std::nullopt},
                                  }));
}

TEST(PortListing, SortsByBytesStablyAndKeepsEveryReport) {
    const std::vector<ListedPort> listed{
        {"COM3", PortType::unknown, 0, 0, std::nullopt},
        {"COM10", PortType::usb, 1, 1, "first"},
        {"COM\xC3\xA9", PortType::unknown, 0, 0, std::nullopt},  // "COMé": byte 0xC3 sorts after ASCII
        {"COM1", PortType::unknown, 0, 0, std::nullopt},
        {"", PortType::unknown, 0, 0, std::nullopt},
        {"COM10", PortType::usb, 2, 2, "second"},
        {"COM", PortType::unknown, 0, 0, std::nullopt},
        {"", PortType::bluetooth, 0, 0, std::nullopt},
    };
    const std::vector<PortInfo> ports = port_infos(listed);
    std::vector<std::string> names;
    for (const PortInfo& port : ports) {
        names.push_back(port.name);
    }
    // Order is by byte, not by number: COM10 precedes COM3 because '1' is below '3'. A prefix such
    // as COM comes before its longer forms.
    EXPECT_EQ(names, (std::vector<std::string>{"", "", "COM", "COM1", "COM10", "COM10", "COM3", "COM\xC3\xA9"}));
    // Equal names keep their input order, so the unnamed serial port stays ahead of the unnamed
    // Bluetooth one.
    EXPECT_EQ(ports[0].kind, "Serial");
    EXPECT_EQ(ports[1].kind, "Bluetooth");
    EXPECT_EQ(ports[4].description, "first");
    EXPECT_EQ(ports[5].description, "second");
}

TEST(PortListing, NoPortsGiveAnEmptyList) { EXPECT_TRUE(port_infos({}).empty()); }

}  // namespace
}  // namespace rx20::app
