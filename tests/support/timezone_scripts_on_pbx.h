/*
 * Holds two bash scripts as raw strings, both aimed at MAC 001122aabbcc. Each sources
 * /tmp/ntp.conf.val if trusted() passes, a check for a regular, non-symlink file owned by the
 * effective user with no group or other write bit in its ls mode. Otherwise it converts
 * /etc/asterisk/ntp.conf into /tmp/provision.ntp.conf under set -C, turning '[' and ';' into '#'
 * and dropping spaces, and sources that if it passes. A '-' in the part of TIMEZONE before the
 * first comma picks the east branch; anything else picks the west one. Each branch prints one
 * trace line and rewrites the line "Time Zone          :56" in place with sed.
 */
#pragma once

// The time zone scripts as a house-brand phone with MAC 001122aabbcc gets
// them on the PBX, line for line.
namespace autoprov::testing {

// Quarter-hour form: four per hour plus minutes divided by fifteen, negated in the west branch.
// For -5:30 the part after ':' is 30, so zoneAddNum is 30/15 = 2; the hour field -5 holds one
// digit, so case 5 gives 20 + 2 = 22, and the trace is " east digit 1 num 5 zone 22" with its
// leading space. West 3:30 gives -12 - 2 = -14. expr divides in whole numbers, so 45 minutes adds
// 3. An hour with no case, or with no digit or three and more digits, gives 32. The edited profile
// is 001122aabbcc.cfg.
inline constexpr char kQuarterHourScriptOnPbx[] = R"SH(#! /bin/bash

# Only a file that root owns and no one else may write is read as shell text.
trusted() { [ -f "$1" ] && [ ! -h "$1" ] && [ -O "$1" ] && case `ls -ld "$1"` in ?????w*|????????w*) false;; esac; }

if trusted /tmp/ntp.conf.val;then
   . /tmp/ntp.conf.val
else
    rm -f /tmp/provision.ntp.conf
    set -C
    cat /etc/asterisk/ntp.conf | sed 's/\[/;/g' | sed 's/;/#/g' | tr -d ' ' > /tmp/provision.ntp.conf
   trusted /tmp/provision.ntp.conf && . /tmp/provision.ntp.conf
fi

zoneAddNum=0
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
    sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" /srv/tftpboot/001122aabbcc.cfg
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
    sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" /srv/tftpboot/001122aabbcc.cfg

fi

)SH";

// Zone-table form: each whole hour maps to a fixed value and minutes play no part, so -5:30 and
// -5:45 both give 46. Traced: -8 is east with one digit, so case 8 gives 56; -10 has two digits,
// so case 10 gives 66; 5 is west, so case 5 gives 12; 0 gives 25. An hour with no case, or with no
// digit or three and more digits, gives 56, the value the matched line already holds. Trace lines
// start without a space, and the edited profile is 001122aabbcc, without extension.
inline constexpr char kZoneTableScriptOnPbx[] = R"SH(#! /bin/bash

# Only a file that root owns and no one else may write is read as shell text.
trusted() { [ -f "$1" ] && [ ! -h "$1" ] && [ -O "$1" ] && case `ls -ld "$1"` in ?????w*|????????w*) false;; esac; }

if trusted /tmp/ntp.conf.val;then
   . /tmp/ntp.conf.val
else
   rm -f /tmp/provision.ntp.conf
   set -C
   cat /etc/asterisk/ntp.conf | sed 's/\[/;/g' | sed 's/;/#/g' | tr -d ' ' > /tmp/provision.ntp.conf
   trusted /tmp/provision.ntp.conf && . /tmp/provision.ntp.conf
fi

if [ -n "`echo $TIMEZONE | awk -F , '{print $1}'| grep '-'`" ];then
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
     sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" /srv/tftpboot/001122aabbcc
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
     sed -i "s#$ITEM_TMZ#$TGT_TMZ#g" /srv/tftpboot/001122aabbcc

fi
)SH";

}  // namespace autoprov::testing
