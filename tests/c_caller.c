/* A plain C caller of the library: the header must compile as C, and the
 * exports must answer through it with the platform's names. */
#include "orvand.h"

#include <math.h>
#include <stdio.h>

static int failures = 0;

static void expect(int ok, const char *what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    FLOAT d = 1, m = 1, s = 1;
    expect(ORVAND_ELLIPSE_XXX(17) == 6378245.0, "ellipse of row 17 is Krassovsky's a");
    expect(ORVAND_ELLIPSE_XXX(24) == 0.0, "index 24 gives 0.0");
    expect(ORVAND_N_SK42(0.0) == 6378245.0, "N at the equator is a");
    expect(gauss_kruger_zone(37.62) == 7, "Moscow lies in zone 7");
    /* Exact in binary64, within a nanometre in x87 extended precision. */
    expect(fabs((double)(gauss_kruger_y(45.0, 39.0) - 7500000.0)) <= 1e-9,
           "central meridian of zone 7 gives the bare prefix");
    FloatToDegMinSec(55.5, &d, &m, &s);
    expect(d == 55 && m == 30 && s == 0, "55.5 degrees is 55 degrees 30 minutes");
    expect(RemainderFloat(-7, 3) == -1, "truncating remainder keeps the sign of the value");
    printf("%d passed, %d failed\n", 7 - failures, failures);
    return failures == 0 ? 0 : 1;
}
