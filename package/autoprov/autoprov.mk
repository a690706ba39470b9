################################################################################
#
# autoprov
#
################################################################################

# Built from this repository: as a BR2_EXTERNAL tree (make
# BR2_EXTERNAL=/path/to/autoprov), the external tree is the source. Copied
# into Buildroot's own package/ directory instead, set
# AUTOPROV_OVERRIDE_SRCDIR = /path/to/autoprov in local.mk.
AUTOPROV_VERSION = 2.2.0
AUTOPROV_SITE = $(BR2_EXTERNAL_AUTOPROV_PATH)
AUTOPROV_SITE_METHOD = local
AUTOPROV_LICENSE = PROPRIETARY
AUTOPROV_LICENSE_FILES = COPYING
AUTOPROV_REDISTRIBUTE = NO
AUTOPROV_CONF_OPTS = -DBUILD_TESTING=OFF

$(eval $(cmake-package))
