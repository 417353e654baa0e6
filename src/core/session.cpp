/*
 * Built on the first call; later calls return the same object.
 */
#include "core/session.h"

Session& session() {
    static Session s;
    return s;
}
