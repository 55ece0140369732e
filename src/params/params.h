// The parameter set: panels to record and back, transfer to and from the
// sensor and the parameter file.
#pragma once
#include <cstdint>

#include "params/record.h"

// The working copy of the set the panels show; the panels are the master.
extern ParaBlock ParameterRecord;
extern TeachRow TeachTable[TeachRows];
extern int16_t TeachToleranceOff;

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
// After a write order: a sensor that reset RespArg values to their defaults is
// reported through SetTimeout like a link failure.
void ReportRamPlausibility();

// Where a field of ParameterRecord lives on the panels; the rules read and
// set single fields through these.
uint16_t FetchPara(ParaField field);
void ShowPara(ParaField field, int value);
