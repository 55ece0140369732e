// The pages of a report painted on any paged device (a PDF writer, a printer).
#pragma once
class QPagedPaintDevice;

bool PaintReport(int report, QPagedPaintDevice& device, int resolution);
