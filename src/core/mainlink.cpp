#include "core/mainlink.h"

namespace {
MainLink* gLink = nullptr;
}

MainLink* mainLink() {
    return gLink;
}
void setMainLink(MainLink* link) {
    gLink = link;
}
