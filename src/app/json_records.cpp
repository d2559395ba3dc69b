#include "app/json_records.hpp"

namespace rx20::app {

namespace {

template <class T>
OrderedJson optional_json(const std::optional<T>& value) {
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}

template <class T, class Write>
OrderedJson optional_json(const std::optional<T>& value, Write write) {
    return value ? write(*value) : OrderedJson(nullptr);
}

}  // namespace

OrderedJson connection_json(const device::ConnectionInfo& connection) {
    return {
        {"connected", connection.connected}, {"simulation", connection.simulation},
        {"port", connection.port},           {"baudRate", connection.baudRate},
        {"address", connection.address},     {"profile", connection.profile},
    };
}

OrderedJson log_entry_json(const device::LogEntry& entry) {
    return {
        {"id", entry.id},
        {"timestamp", entry.timestamp},
        {"direction", entry.direction},
        {"command", optional_json(entry.command)},
        {"hex", entry.hex},
        {"message", entry.message},
        {"level", entry.level},
    };
}

OrderedJson stats_json(const device::Stats& stats) {
    return {{"tx", stats.tx}, {"rx", stats.rx}, {"errors", stats.errors}};
}

OrderedJson card_json(const device::CardRecord& card) {
    return {
        {"uidHex", card.uidHex},
        {"uidRawHex", card.uidRawHex},
        {"atqaHex", card.atqaHex},
        {"uidDecimal", card.uidDecimal},
        {"cardType", card.cardType},
        {"data", optional_json(card.data)},
        {"block", optional_json(card.block)},
        {"timestamp", card.timestamp},
    };
}

OrderedJson configuration_json(const device::DeviceConfiguration& configuration) {
    return {
        {"moduleId", configuration.moduleId},
        {"baudRate", configuration.baudRate},
        {"autoMode", configuration.autoMode},
        {"autoBlock", configuration.autoBlock},
        {"autoInitialValue", configuration.autoInitialValue},
        {"keyA", configuration.keyA},
        {"keyB", configuration.keyB},
        {"resetMs", configuration.resetMs},
        {"antennaGain", configuration.antennaGain},
        {"productMode", optional_json(configuration.productMode)},
        {"rampMs", optional_json(configuration.rampMs)},
        {"startupDelayMs", optional_json(configuration.startupDelayMs)},
        {"initialDutyPercent", optional_json(configuration.initialDutyPercent)},
        {"motorDirection", optional_json(configuration.motorDirection)},
    };
}

OrderedJson command_result_json(const device::CommandResult& result) {
    return {
        {"command", result.command},
        {"status", result.status},
        {"data", OrderedJson(result.data)},
        {"message", result.message},
        {"card", optional_json(result.card, card_json)},
    };
}

OrderedJson frame_preview_json(const FramePreview& preview) {
    return {{"hex", preview.hex}, {"length", preview.length}};
}

OrderedJson command_error_json(const device::CommandError& error) {
    return {{"code", error.code}, {"message", error.message}};
}

OrderedJson snapshot_json(const Snapshot& snapshot) {
    OrderedJson logs = OrderedJson::array();
    logs.get_ref<OrderedJson::array_t&>().reserve(snapshot.logs.size());
    for (const device::LogEntry& entry : snapshot.logs) {
        logs.push_back(log_entry_json(entry));
    }
    return {
        {"connection", connection_json(snapshot.connection)},
        {"logs", std::move(logs)},
        {"lastCard", optional_json(snapshot.lastCard, card_json)},
        {"stats", stats_json(snapshot.stats)},
        {"simulationCardPresent", snapshot.simulationCardPresent},
        {"simulationUid", snapshot.simulationUid},
        {"autoMode", optional_json(snapshot.autoMode)},
        {"autoBlock", optional_json(snapshot.autoBlock)},
        {"configuration", optional_json(snapshot.configuration, configuration_json)},
    };
}

OrderedJson port_list_json(const std::vector<PortInfo>& ports) {
    OrderedJson list = OrderedJson::array();
    for (const PortInfo& port : ports) {
        list.push_back({{"name", port.name}, {"kind", port.kind}, {"description", optional_json(port.description)}});
    }
    return list;
}

std::string write_json(const OrderedJson& value) {
    return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string json_string(std::string_view text) { return write_json(OrderedJson(text)); }

}  // namespace rx20::app
