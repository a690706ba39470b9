include $(sort $(wildcard $(BR2_EXTERNAL_AUTOPROV_PATH)/package/*/*.mk))
