#include <orvand.h>
#include <stdio.h>

int main(void) {
    /* Zone 7 and its central meridian: the easting is the bare prefix. */
    if (gauss_kruger_zone(37.62) != 7 || gauss_kruger_y(45.0, 39.0) != 7500000.0) {
        fprintf(stderr, "unexpected results from the installed orvand\n");
        return 1;
    }
    puts("installed orvand answers");
    return 0;
}
