// Live data: the GO loop and the graphs.
#pragma once

void InitGraphs();
void GetData();
