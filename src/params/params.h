// The parameter set: panels to record and back, transfer to and from the
// sensor and the parameter file.
#pragma once
#include <cstdint>

extern int16_t TeachToleranceOff;

void GetPanelValues();
int SendPara();
int GetPara();
int SendParaToFile();
int ReadParaFromFile();
