// The row colours and row specifications the sensor keeps, read without a panel.
#pragma once
#include "core/attr_image.h"

class SensorLink;

// Order 184 for each of the three blocks; 1, or -1 after the failure was
// reported. *rows changes only when all three blocks have arrived.
int ReadTableAttributes(SensorLink& link, TableAttributes* rows);
