/*
 * Defines the PASSWORD popup: one string field whose commit goes to CBF_StringEnterPW, and a panel
 * callback that removes the popup on close.
 */
#include "calibration/password.h"
#include "ui/ids.h"
#include "ui/panels.h"

PanelDef PasswordPanelDef() {
    PanelDef panel = NamedPanel(PANEL_PASSWORD, "PASSWORD", 100, 280);
    panel.callback = CBF_PASSWORDP;
    panel.controls.push_back({.id = PW_FIELD,
                              .kind = Ctl::String,
                              .label = "Enter password and press Enter",
                              .top = 56,
                              .left = 8,
                              .width = 264,
                              .callback = CBF_StringEnterPW});
    return panel;
}
