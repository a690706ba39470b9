################################################################################
#
# autoprov
#
################################################################################

# Built from this repository, by either route:
# - as a BR2_EXTERNAL tree (make BR2_EXTERNAL=/path/to/autoprov): that tree
#   is the source;
# - copied into Buildroot's own package/ directory: local.mk names the
#   source with AUTOPROV_OVERRIDE_SRCDIR = /path/to/autoprov.
AUTOPROV_VERSION = 2.2.0
AUTOPROV_SITE_METHOD = local
AUTOPROV_LICENSE = PROPRIETARY
AUTOPROV_LICENSE_FILES = COPYING
AUTOPROV_REDISTRIBUTE = NO
AUTOPROV_CONF_OPTS = -DBUILD_TESTING=OFF
# A developer's build trees are no part of the source.
AUTOPROV_OVERRIDE_SRCDIR_RSYNC_EXCLUSIONS = --exclude /build --exclude '/build-*'

# local.mk is read before this file. With neither route set up, only this
# package stops, and says what to set; the rest of the Buildroot tree still
# parses and builds.
ifneq ($(BR2_EXTERNAL_AUTOPROV_PATH),)
AUTOPROV_SITE = $(BR2_EXTERNAL_AUTOPROV_PATH)
else ifneq ($(AUTOPROV_OVERRIDE_SRCDIR),)
AUTOPROV_SITE = $(AUTOPROV_OVERRIDE_SRCDIR)
else
AUTOPROV_SITE = autoprov-source-not-set
define AUTOPROV_SOURCE_NOT_SET
	@echo "autoprov: no source: set AUTOPROV_OVERRIDE_SRCDIR = /path/to/autoprov in local.mk," \
		"or build with make BR2_EXTERNAL=/path/to/autoprov"
	@false
endef
AUTOPROV_PRE_RSYNC_HOOKS += AUTOPROV_SOURCE_NOT_SET
endif

$(eval $(cmake-package))
