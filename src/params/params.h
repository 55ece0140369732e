// The parameter set: panels to record and back, transfer to and from the
// sensor and the parameter file.
#pragma once
#include <cstdint>

#include "link/para_link.h"

extern int16_t TeachToleranceOff;
// The memory (ParaMemoryKind) and the set (0 or 1) SEND and GET use.
extern uint16_t ParaMemory;
extern uint16_t ParaSetIndex;

// Copies every control of the set into ParameterRecord and TeachTable.
void GetPanelValues();
// Copies ParameterRecord and TeachTable into the controls; runs no rules
// except the TRIGGER list rebuild that EXTERN TEACH needs first.
void SetPanelValues();
// Transfer of the panels' set to the sensor and back, RAM or EEPROM by
// ParaMemory; 1 or -1 after the failure was reported.
int SendPara();
int GetPara();
int SendParaToFile();
int ReadParaFromFile();

// Where a field of ParameterRecord lives on the panels; the rules read and
// set single fields through these.
uint16_t FetchPara(ParaField field);
void ShowPara(ParaField field, int value);
