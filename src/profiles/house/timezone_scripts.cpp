#include "profiles/house/timezone_scripts.h"

#include "base/text.h"

namespace autoprov {

namespace {

// Both scripts begin alike: TIMEZONE is read as text and never run, from
// /tmp/ntp.conf.val when that is root's alone (a regular file root owns,
// no one else may write, with no other name), else from ntp.conf. As
// sourcing the converted file would have read it: a line whose first
// non-blank is ';' or '[' is a comment, spaces go, the last TIMEZONE= line
// counts and one pair of quotes around its value goes. So that the zone
// line always gets a number: every CR goes, the value ends at the first
// tab or '#' (a ';' or '[' comment after it), and minutes in its first
// comma-separated field that are not one or two digits go with their ':'.
// Read with bash's own builtins, no process of its own; no file name is
// expanded from what TIMEZONE holds.
constexpr char kOpening[] = R"SH(#! /bin/bash

set -f
trusted() { [ -f "$1" ] && [ ! -h "$1" ] && [ -O "$1" ] && set -- `ls -ld "$1"` && case $1 in ?????w*|????????w*) false;; *) [ "$2" = 1 ];; esac; }
timezone_in() {
  local line value= field rest= minutes
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line//[[;]/#}
    line=${line//[ $'\r']/}
    line=${line#"${line%%[![:blank:]]*}"}
    case $line in TIMEZONE=*) value=${line#TIMEZONE=};; esac
  done < "$1"
  value=${value%%[$'\t'#]*}
  case $value in \"*\"|\'*\') value=${value:1:${#value}-2};; esac
  field=${value%%,*}
  [ "$field" = "$value" ] || rest=,${value#*,}
  case $field in *:*)
    minutes=${field#*:}
    case ${minutes%%:*} in [0-9]|[0-9][0-9]) ;; *) field=${field%%:*};; esac;;
  esac
  TIMEZONE=$field$rest
}

if trusted @TMP@ntp.conf.val;then
   timezone_in @TMP@ntp.conf.val
elif [ -f @ETC@asterisk/ntp.conf ];then
   timezone_in @ETC@asterisk/ntp.conf
fi

)SH";

// Offset in quarter hours, minutes included; edits (the draft of) the ".cfg"
// copy, which is the file Q57/57P and Q59 phones fetch.
constexpr char kQuarterHourBody[] = R"SH(zoneAddNum=0
if [ -n "`echo $TIMEZONE | awk -F , '{print $1}'| grep ':'`" ];then
    # has half timezone
    halfTimezone=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $2}'`
    zoneAddNum=`expr $halfTimezone / 15`
fi

if [ -n "`echo $TIMEZONE | awk -F , '{print $1}'| grep '-'`" ];then
    # east zone
    # because of talvo phones not support all timezone , if PBX timezone is 6:45 ,we just use 6:00
    digit=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d' | wc -l`

    if [ ${digit} == 1 ];then
        zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d'`
        case ${zoneNum} in
            1)
                PTimezone=`expr 4 + $zoneAddNum`;;
            2)
                PTimezone=`expr 8 + $zoneAddNum`;;
            3)
                PTimezone=`expr 12 + $zoneAddNum`;;
            4)
                PTimezone=`expr 16 + $zoneAddNum`;;
            5)
                PTimezone=`expr 20 + $zoneAddNum`;;
            6)
                PTimezone=`expr 24 + $zoneAddNum`;;
            7)
                PTimezone=`expr 28 + $zoneAddNum`;;
            8)
                PTimezone=`expr 32 + $zoneAddNum`;;
            9)
                PTimezone=`expr 36 + $zoneAddNum`;;
            *)
                PTimezone=32;;
        esac
        echo " east digit 1 num $zoneNum zone $PTimezone"
    elif [ ${digit} = 2 ];then
        zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d+\d'`
        case ${zoneNum} in
            10)
                PTimezone=`expr 40 + $zoneAddNum`;;
            11)
                PTimezone=`expr 44 + $zoneAddNum`;;
            12)
                PTimezone=`expr 48 + $zoneAddNum`;;
            *)
                PTimezone=32;;
        esac
        echo " east digit 2 num $zoneNum zone $PTimezone"
    else
        PTimezone=32
        echo " east digit other zone $PTimezone"
    fi

    # get config item , replace it.
    ITEM_TMZ='^Time Zone          :56$'
    TGT_TMZ="Time Zone          :$PTimezone"
    sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" @PROFILE@
else
# west zone
    digit=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d' | wc -l`

    if [ ${digit} = 1 ];then
        zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d'`
        case ${zoneNum} in
            0)
                PTimezone=0;;
            1)
                PTimezone=`expr -4 - $zoneAddNum`;;
            2)
                PTimezone=`expr -8 - $zoneAddNum`;;
            3)
                PTimezone=`expr -12 - $zoneAddNum`;;
            4)
                PTimezone=`expr -16 - $zoneAddNum`;;
            5)
                PTimezone=`expr -20 - $zoneAddNum`;;
            6)
                PTimezone=`expr -24 - $zoneAddNum`;;
            7)
                PTimezone=`expr -28 - $zoneAddNum`;;
            8)
                PTimezone=`expr -32 - $zoneAddNum`;;
            9)
                PTimezone=`expr -36 - $zoneAddNum`;;
            *)
                PTimezone=32;;
        esac
        echo " west digit 1 num $zoneNum zone $PTimezone"
    elif [ ${digit} = 2 ];then
        zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d+\d'`
        case ${zoneNum} in
            10)
                PTimezone=`expr -40 - $zoneAddNum`;;
            11)
                PTimezone=`expr -44 - $zoneAddNum`;;
            12)
                PTimezone=`expr -48 - $zoneAddNum`;;
            *)
                PTimezone=32;;
        esac
        echo " west digit 2 num $zoneNum zone $PTimezone"
    else
        PTimezone=32
        echo " west digit other zone $PTimezone"
    fi

    # get config item , replace it.
    ITEM_TMZ='^Time Zone          :56$'
    TGT_TMZ="Time Zone          :$PTimezone"
    sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" @PROFILE@

fi

)SH";

// Index into the phone's own zone list by whole hours; edits (the draft of)
// the profile without extension.
constexpr char kZoneTableBody[] = R"SH(if [ -n "`echo $TIMEZONE | awk -F , '{print $1}'| grep '-'`" ];then
  # east zone
  # because of talvo phones not support all timezone , if PBX timezone is 6:45 ,we just use 6:00
   digit=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d' | wc -l`

   if [ ${digit} == 1 ];then
      zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d'`
      case ${zoneNum} in
        1)
           PTimezone=27;;
        2)
           PTimezone=32;;
        3)
           PTimezone=38;;
        4)
           PTimezone=43;;
        5)
           PTimezone=46;;
        6)
           PTimezone=50;;
        7)
           PTimezone=54;;
        8)
           PTimezone=56;;
        9)
           PTimezone=61;;
        *)
           PTimezone=56;;
       esac
      echo "east digit 1 num $zoneNum zone $PTimezone"
   elif [ ${digit} = 2 ];then
      zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d+\d'`
      case ${zoneNum} in
        10)
           PTimezone=66;;
        11)
           PTimezone=71;;
        12)
           PTimezone=72;;
        *)
           PTimezone=56;;
      esac
        echo "east digit 2 num $zoneNum zone $PTimezone"
   else
       PTimezone=56
        echo "east digit other zone $PTimezone"
   fi
        # get config item , replace it.
     ITEM_TMZ='^Time Zone          :56$'
     TGT_TMZ="Time Zone          :$PTimezone"
     sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" @PROFILE@
else
  # west zone
      digit=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d' | wc -l`

   if [ ${digit} = 1 ];then
      zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d'`
      case ${zoneNum} in
        0)
           PTimezone=25;;
        1)
           PTimezone=23;;
        2)
           PTimezone=22;;
        3)
           PTimezone=19;;
        4)
           PTimezone=15;;
        5)
           PTimezone=12;;
        6)
           PTimezone=8;;
        7)
           PTimezone=5;;
        8)
           PTimezone=4;;
        9)
           PTimezone=3;;
        *)
           PTimezone=56;;
       esac
       echo "west digit 1 num $zoneNum zone $PTimezone"
   elif [ ${digit} = 2 ];then
      zoneNum=`echo $TIMEZONE | awk -F , '{print $1}' | awk -F : '{print $1}' | grep -Po '\d+\d'`
      case ${zoneNum} in
        10)
           PTimezone=2;;
        11)
           PTimezone=1;;
        12)
           PTimezone=0;;
        *)
           PTimezone=56;;
      esac
        echo "west digit 2 num $zoneNum zone $PTimezone"
   else
       PTimezone=56
        echo "west digit other zone $PTimezone"
   fi
        # get config item , replace it.
     ITEM_TMZ='^Time Zone          :56$'
     TGT_TMZ="Time Zone          :$PTimezone"
     sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" @PROFILE@

fi
)SH";

}  // namespace

std::string timezone_script(TimezoneScript kind, const Paths& paths, const std::string& target) {
  const char* body = kind == TimezoneScript::quarter_hour ? kQuarterHourBody : kZoneTableBody;
  return fill(std::string(kOpening) + body, {{"TMP", paths.tmp("")}, {"ETC", paths.etc("")}, {"PROFILE", target}});
}

}  // namespace autoprov
