/* A C caller of the wave library: the public header compiles as C (with its
 * record sizes checked there too) and the library links and answers. */
#include "tidemathix64.h"

#include <stdio.h>
#include <string.h>

int main(void)
{
    char version[64];
    WavePar par;
    memset(version, 0, sizeof version);
    if (QMGetTidemathixVer(version, (int16_t)sizeof version) != 0 || version[0] == '\0') {
        fprintf(stderr, "no version text\n");
        return 1;
    }
    /* Nothing was processed: the parameters are missing and flagged so. */
    if (QMGetWavePar(&par) != 0 || par.Hm0 != WaveMissingValue || (par.errorCode & WaveErrNotProcessed) == 0) {
        fprintf(stderr, "unexpected parameters of an unprocessed burst\n");
        return 1;
    }
    printf("%s\n", version);
    return 0;
}
