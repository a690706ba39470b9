#pragma once

namespace autoprov::testing {

// The nine lines every completed run ends with.
inline constexpr char kReleaseNotes[] =
    "Changed in 2014.04.17 v1.2\n"
    "Changed in 2014.06.25 v1.3,support:talvo/dlink/grandstream/yealink/escene/planet/akuvox\n"
    "Changed in 2014.08.25 v1.4,changed for yealink new cfg\n"
    "Changed in 2014.08.25 v1.5,support:mocet/cisco\n"
    "Changed in 2014.10.14 v1.6,support:hanlong\n"
    "changed in 2015 01.22 v1.7,voxpanel supported.\n"
    "changed in 2015 03.13 v1.8,Fanvil manufacturer supported.\n"
    "changed in 2015.12.01 v2.1.3,add new type phones for Cisco and Yealink.\n"
    "changed in 2016 11.23 v2.1.6,sync pbx timezone for talvo phones.other manufacture phones default use UTC-8.\n";

}  // namespace autoprov::testing
