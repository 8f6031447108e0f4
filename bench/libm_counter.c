/* Counting stand-ins for the mathematics functions, for orvand_libm_census
 * only. The census program exports these names, so orvand.so's calls bind
 * to them; each counts the call and passes it on to the C library's own
 * function. A call the compiler turned into an instruction (sqrt, fabs,
 * trunc on most targets) never reaches them. */
#define _GNU_SOURCE
#include "bench/libm_counter.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

unsigned long long libm_counts[libm_function_count];

const char *const libm_names[libm_function_count] = {
#define LIBM_NAME(name) #name,
    LIBM_FUNCTIONS(LIBM_NAME)
#undef LIBM_NAME
};

/* The C library's own definition of name, stored into a function pointer
 * (POSIX guarantees that dlsym's object pointer converts to one). */
static void next_definition(const char *name, void *function_pointer, size_t size) {
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) abort();
    memcpy(function_pointer, &f, size);
}

#define PASS1(name)                                        \
  double name(double x) {                                  \
    static double (*real)(double);                         \
    if (!real) next_definition(#name, &real, sizeof real); \
    ++libm_counts[libm_##name];                            \
    return real(x);                                        \
  }
#define PASS2(name)                                        \
  double name(double x, double y) {                        \
    static double (*real)(double, double);                 \
    if (!real) next_definition(#name, &real, sizeof real); \
    ++libm_counts[libm_##name];                            \
    return real(x, y);                                     \
  }

PASS1(sin)
PASS1(cos)
PASS1(tan)
PASS1(asin)
PASS1(acos)
PASS1(atan)
PASS1(sqrt)
PASS1(cbrt)
PASS1(exp)
PASS1(log)
PASS1(trunc)
PASS1(floor)
PASS2(atan2)
PASS2(pow)
PASS2(hypot)
PASS2(fmod)
PASS2(remainder)

void sincos(double x, double *s, double *c) {
    static void (*real)(double, double *, double *);
    if (!real) next_definition("sincos", &real, sizeof real);
    ++libm_counts[libm_sincos];
    real(x, s, c);
}
