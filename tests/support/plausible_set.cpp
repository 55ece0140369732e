/*
 * Builds a ParaSetImage by writing the fixed values through ParaBlockOrder, which sets their
 * record order, then fills each teach row from its own index.
 */
#include "plausible_set.h"

ParaSetImage PlausibleImage() {
    const uint16_t values[ParaCount] = {640, 0, 4, 1,  25,  90, 3, 1,   1, 0, 2,   3000, 3500,
                                        0,   1, 4, 12, 700, 3,  2, 950, 7, 9, 192, 128,  100};
    ParaSetImage image;
    for (int i = 0; i < ParaCount; ++i)
        image.para.*ParaBlockOrder[i] = values[i];
    // Row 2, say, gets cells 200 to 204, sixth cell 0, group 2 and hold 12, so no two rows match.
    for (int r = 0; r < TeachRows; ++r) {
        for (int c = 0; c < 5; ++c)
            image.teach[r].cell[c] = uint16_t(r * 100 + c);
        image.teach[r].cell[5] = uint16_t(r % 2);
        image.teach[r].group = uint16_t(r % 5);
        image.teach[r].hold = uint16_t(10 + r);
    }
    return image;
}
