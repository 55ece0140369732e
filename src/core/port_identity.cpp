#include "core/port_identity.h"

namespace {

bool SameIds(const PortIdentity& a, const PortIdentity& b) {
    return a.hasIds && b.hasIds && a.vendor == b.vendor && a.product == b.product;
}

// A serial number names one adapter; vendor and product only a model, so they
// count only when the adapter has no serial number and no other port could be meant.
bool Fits(const PortIdentity& was, const PortIdentity& port) {
    if (!was.serialNumber.empty())
        return port.serialNumber == was.serialNumber && (!was.hasIds || SameIds(was, port));
    return SameIds(was, port) && port.serialNumber.empty();
}

} // namespace

std::string FindSameAdapter(const PortIdentity& was, const std::vector<PortIdentity>& present) {
    for (const PortIdentity& port : present)
        if (port.device == was.device)
            return port.device;
    if (was.serialNumber.empty() && !was.hasIds)
        return {};
    std::string found;
    int count = 0;
    for (const PortIdentity& port : present)
        if (Fits(was, port)) {
            found = port.device;
            ++count;
        }
    return count == 1 ? found : std::string();
}
