/*
 * Password panel, 280 by 120, holding only its name label.
 */
#include "ui/ids.h"
#include "ui/panels.h"

PanelDef PasswordPanelDef() {
    return NamedPanel(PANEL_PASSWORD, "PASSWORD", 120, 280);
}
