#include "link/com232.h"

// Never destroyed: the serial and TCP adapters' tables may be gone by the
// time static objects are destroyed at exit.
SensorLink& ToolLink() {
    static SensorLink* const link = new SensorLink;
    return *link;
}
