// Operations of later work that the parameter rules already call. Each is
// replaced by its owner's real one, one by one.
#include "params/displays.h"
#include "params/teach_table.h"

// filled by the table-attribute work
void ColorSpecificationRows(int) {}
