################################################################################
#
# autoprov
#
################################################################################

AUTOPROV_VERSION = 2.2.0
# Point this at your copy of the autoprov repository, or build from a
# working tree with AUTOPROV_OVERRIDE_SRCDIR in local.mk.
AUTOPROV_SITE = $(AUTOPROV_PKGDIR)/../..
AUTOPROV_SITE_METHOD = local
AUTOPROV_LICENSE = Proprietary
AUTOPROV_CONF_OPTS = -DBUILD_TESTING=OFF

$(eval $(cmake-package))
