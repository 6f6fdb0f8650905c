#include "boot/version/VersionView.h"

VersionView::VersionView() {
    isFilm = true;
}
