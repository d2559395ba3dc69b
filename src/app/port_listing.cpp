/*
 * Lists the machine's serial ports through libserialport and turns them into the records sent to
 * the front end. Control enters at `enumerate_ports`: `list_serial_ports` copies the library's
 * list into `ListedPort` values and frees it, then `port_infos` gives each one a display kind and
 * sorts them. The second half makes no library call, so it gives the same result for any list
 * built by hand. A failed listing leaves as a `CommandError` and skips the mapping.
 */
#include "app/port_listing.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>

#include <libserialport.h>

namespace rx20::app {

namespace {

// The array is sized from a sample text, terminator included, so two 16-bit numbers of four hex
// digits fit exactly: 0x0A1B and 0x00FF give "USB 0A1B:00FF".
std::string usb_kind(std::uint16_t vendor, std::uint16_t product) {
    char text[sizeof "USB FFFF:FFFF"];
    std::snprintf(text, sizeof text, "USB %04X:%04X", vendor, product);
    return text;
}

PortInfo port_info(const ListedPort& port) {
    switch (port.type) {
        case PortType::usb: return {port.name, usb_kind(port.vendorId, port.productId), port.product};
        case PortType::pci: return {port.name, "PCI", std::nullopt};
        case PortType::bluetooth: return {port.name, "Bluetooth", std::nullopt};
        case PortType::unknown: break;
    }
    return {port.name, "Serial", std::nullopt};
}

std::string library_error_text(sp_return code) {
    switch (code) {
        case SP_ERR_FAIL: {
            // The library allocates this message, so its own function must free it; the returned
            // string is built from it before the deleter runs.
            std::unique_ptr<char, decltype(&sp_free_error_message)> message(sp_last_error_message(),
                                                                             &sp_free_error_message);
            return message ? message.get() : "unknown error";
        }
        case SP_ERR_MEM: return "out of memory";
        case SP_ERR_SUPP: return "not supported on this system";
        default: return "invalid arguments";
    }
}

ListedPort listed_port(const sp_port* port) {
    // The name and product text are copied into strings because the library's pointers do not
    // outlive the port list, which the caller frees.
    ListedPort listed{.name = sp_get_port_name(port), .product = std::nullopt};
    switch (sp_get_port_transport(port)) {
        case SP_TRANSPORT_USB: {
            int vendor = 0;
            int product = 0;
            listed.type = PortType::usb;
            // Without ids both numbers stay 0 and the port is still listed, with the kind "USB
            // 0000:0000".
            if (sp_get_port_usb_vid_pid(port, &vendor, &product) == SP_OK) {
                listed.vendorId = static_cast<std::uint16_t>(vendor);
                listed.productId = static_cast<std::uint16_t>(product);
            }
            if (const char* text = sp_get_port_usb_product(port)) {
                listed.product = text;
            }
            break;
        }
        case SP_TRANSPORT_BLUETOOTH: listed.type = PortType::bluetooth; break;
        case SP_TRANSPORT_NATIVE: listed.type = PortType::unknown; break;
    }
    return listed;
}

}  // namespace

std::vector<PortInfo> port_infos(const std::vector<ListedPort>& listed) {
    std::vector<PortInfo> ports;
    ports.reserve(listed.size());
    std::ranges::transform(listed, std::back_inserter(ports), port_info);
    std::ranges::stable_sort(ports, {}, &PortInfo::name);  // char_traits<char> compares as unsigned bytes
    return ports;
}

namespace {

// Lists the ports with libserialport; a failure is "serial_error". Native ports, which the
// library does not tell apart further, have the kind "Serial".
std::expected<std::vector<ListedPort>, device::CommandError> list_serial_ports() {
    sp_port** list = nullptr;
    if (const sp_return code = sp_list_ports(&list); code != SP_OK) {
        return std::unexpected(device::command_error(device::Failure::serial_error, library_error_text(code)));
    }
    // Ownership starts only after a successful call; from here the list is freed on return and
    // also when an allocation throws.
    std::unique_ptr<sp_port*, decltype(&sp_free_port_list)> owned(list, &sp_free_port_list);
    std::vector<ListedPort> ports;
    // A null pointer ends the list, so a machine without ports gives an empty vector and not an
    // error.
    for (sp_port** port = list; *port != nullptr; ++port) {
        ports.push_back(listed_port(*port));
    }
    return ports;
}

}  // namespace

std::expected<std::vector<PortInfo>, device::CommandError> enumerate_ports() {
    auto listed = list_serial_ports();
    if (!listed) {
        return std::unexpected(std::move(listed.error()));
    }
    return port_infos(*listed);
}

}  // namespace rx20::app
