/*
 * Gives every caller the same generator, made on its first call with state 0 until seeded.
 */
#include "Random.h"

namespace vokabo {

RandomSource& Random() {
    static RandomSource source;
    return source;
}

} // namespace vokabo
