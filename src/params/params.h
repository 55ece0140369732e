// The parameter set: panels to record and back, transfer to and from the
// sensor and the parameter file.
#pragma once
#include <cstdint>

#include "link/para_link.h"

// What the parameter panels keep beside their controls: the memory and set
// SEND and GET use, the teach row of No.: and the tolerance switch.
struct ParaPanelState {
    // The memory (ParaMemoryKind) and the set (0 or 1) SEND and GET use.
    uint16_t ParaMemory = MemoryRam;
    uint16_t ParaSetIndex{};
    // TEACH DATA TO leaves the tolerances alone while 1.
    int16_t TeachToleranceOff{};
    // The teach row TEACH DATA TO writes, copied from No.:.
    int16_t TeachRowIndex{};
};
ParaPanelState& ParaPanels();

// Copies every control of the set into ParameterRecord and TeachTable.
void GetPanelValues();
// Copies ParameterRecord and TeachTable into the controls; runs no rules
// except the TRIGGER list rebuild that EXTERN TEACH needs first.
void SetPanelValues();
// Transfer of the panels' set to the sensor and back, RAM or EEPROM by
// ParaMemory; 1 or -1 after the failure was reported.
int SendPara();
int GetPara();
// SEND and GET as the user asks them: the transfer, then one line in the
// STATUS box saying what went where.
int SendParaCommand();
int GetParaCommand();
int SendParaToFile();
int ReadParaFromFile();

// Where a field of ParameterRecord lives on the panels; the rules read and
// set single fields through these.
uint16_t FetchPara(ParaField field);
void ShowPara(ParaField field, int value);
