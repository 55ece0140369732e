/*
 * Reads the table attributes block by block over the sensor link into one image, then decodes it
 * into rows.
 */
#include "link/attr_link.h"
#include "core/frame.h"
#include "core/protocol.h"
#include "link/com232.h"

#include <cstring>

namespace {
// The request value of a block read: the 256 words of one block.
constexpr uint16_t BlockWords = 256;
} // namespace

int ReadTableAttributes(SensorLink& link, TableAttributes* rows) {
    TableAttrImage image{};
    for (int b = 0; b < TableAttrBlockCount; ++b) {
        PutU16(link.TxPayload(), BlockWords);
        // Any reply but 1 aborts with -1, leaving rows untouched.
        if (link.SendRequest(proto::OrderTableAttrRead, TableAttrBlockAddress[b], 2) != 1)
            return -1;
        // The block's bytes start after the reply header.
        std::memcpy(image.data() + b * TableAttrBlockBytes, link.ReceiveBuffer + proto::HeaderSize,
                    TableAttrBlockBytes);
    }
    *rows = DecodeTableAttr(image);
    return 1;
}
