/* The mathematics functions that orvand_libm_census counts. */
#ifndef ORVAND_LIBM_COUNTER_H
#define ORVAND_LIBM_COUNTER_H

/* Each user passes a one-argument macro as X and gets one expansion per function, in this order,
   which keeps the enum indices and the libm_names entries aligned. */
#define LIBM_FUNCTIONS(X)                                                                                         \
  X(sin)                                                                                                          \
  X(cos) X(sincos) X(tan) X(asin) X(acos) X(atan) X(atan2) X(sqrt) X(cbrt) X(pow) X(exp) X(log) X(hypot) X(trunc) \
      X(floor) X(fmod) X(remainder)

/* libm_<name> indexes both arrays below, and libm_function_count, placed last, sizes them. */
enum libm_function {
#define LIBM_ENUM(name) libm_##name,
    LIBM_FUNCTIONS(LIBM_ENUM)
#undef LIBM_ENUM
        libm_function_count
};

#ifdef __cplusplus
extern "C" {
#endif
extern unsigned long long libm_counts[libm_function_count];
extern const char *const libm_names[libm_function_count];
#ifdef __cplusplus
}
#endif

#endif
