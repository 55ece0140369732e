// The recorder.
#pragma once
#include <cstdint>

extern int16_t RecordMode; // 0 timed recording

void InitRecordPanel();
void CalcRecTime();
