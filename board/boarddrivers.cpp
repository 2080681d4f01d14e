// SPDX-License-Identifier: GPL-3.0-or-later
#include "boarddrivers.h"

#include <cstdint>
#include <cstdio>

namespace BoardDrivers {

// Each table is made on its first use: the board's description is read by
// other files' static initialisers too (a test's fixed steps), which may run
// before this file's.
const std::vector<int> &sensorRatesMilliHz()
{
    // Whole milli-hertz keep 12.5 Hz exact as 12500. The order must stay ascending, because
    // sensorRateFor() returns the first entry that is high enough, and the first entry is also the
    // rate table() expects before anything is written.
    static const std::vector<int> rates = {12500, 26000, 52000, 104000, 208000, 416000};
    return rates;
}
// IIO_G_TO_M_S_2(61000, 122000, 244000, 488000 ug) and IIO_DEGREE_TO_RAD(8750000 ...
// 70000000 udps), as the driver's fs table has them.
const std::vector<int> &accelGainsNano()
{
    // Each gain is a count of billionths, so 598205 stands for 0.000598205. The position matters:
    // table() takes the first entry as the scale read before any write and entry 1 as the one that
    // the text "0.001196411" selects. A change here has to be carried into the literals written
    // there.
    static const std::vector<int> gains = {598205, 1196411, 2392822, 4785645};
    return gains;
}
const std::vector<int> &gyroGainsNano()
{
    // Same unit as the accelerometer gains, and again the first entry is what table() expects to
    // read at the start.
    static const std::vector<int> gains = {152716, 305432, 610865, 1221729};
    return gains;
}
const std::vector<std::string> &timerTriggers()
{
    // Only tim2_trgo and tim2_ch2 of these are also in the list of adcTakesTrigger(); the other
    // three exist as triggers but the ADC refuses them, which table() checks with tim2_ch1.
    static const std::vector<std::string> names = {"tim2_trgo", "tim2_ch1", "tim2_ch2", "tim2_ch3", "tim2_ch4"};
    return names;
}
// Held as the complete text of the attribute, newline included, since table() uses it unchanged as
// the expected answer.
const char masterModes[] = "reset enable update compare_pulse OC1REF OC2REF OC3REF OC4REF\n";

namespace {

// The format must consume exactly two long values. Callers may pass int, because the parameters
// widen it to long before it reaches the variadic call, where a mismatch with %ld would be
// undefined.
std::string printed(const char *format, long a, long b)
{
    // Two longs of at most 20 characters each, a point and a newline fit with room to spare;
    // snprintf would cut a longer text instead of overrunning the array.
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

// The remainder is in thousandths and is scaled to millionths to fill six digits: 12500 gives 12
// and 500 * 1000, printed as "12.500000".
std::string rateText(int milliHz)
{
    // st_lsm6dsx_read_raw(): val = odr / 1000, val2 = (odr % 1000) * 1000.
    return printed("%ld.%06ld\n", milliHz / 1000, (milliHz % 1000) * 1000L);
}

// Three decimals here against six in rateText(), so the same 12500 appears as "12.500" in this
// list.
std::string ratesAvailableText()
{
    // st_lsm6dsx_sysfs_sampling_frequency_avail(): "%d.%03d " each, the last
    // space a newline.
    std::string text;
    for (const int rate : sensorRatesMilliHz())
        text += printed("%ld.%03ld ", rate / 1000, rate % 1000);
    // Replaces the trailing separator. back() needs a non-empty string, which holds as long as the
    // rate list has an entry.
    text.back() = '\n';
    return text;
}

// The whole part is fixed at 0, so the gain must lie from 0 to 999999999. The zero padding carries
// the magnitude: 598205 becomes "0.000598205".
std::string gainText(int nano)
{
    return printed("%ld.%09ld\n", 0, nano);
}

// The caller must pass at least one gain, since the last character is overwritten after the loop.
std::string gainsAvailableText(const std::vector<int> &gains)
{
    // st_lsm6dsx_sysfs_scale_avail(): "0.%09u " each.
    std::string text;
    for (const int gain : gains)
        text += printed("%ld.%09ld ", 0, gain);
    text.back() = '\n';
    return text;
}

// Rounds up to a supported rate and returns 0 when there is none, so 0 means refusal and not a
// stopped sensor. 13000 gives 26000, a request of 0 gives 12500, and 417000 gives 0.
int sensorRateFor(long long milliHz)
{
    // st_lsm6dsx_check_odr() takes the rate as a u32: a negative one is huge.
    const auto asked = uint32_t(milliHz);
    // The comparison is unsigned on both sides: -1000 has become 4294966296, above every entry,
    // and falls through to the refusal.
    for (const int rate : sensorRatesMilliHz()) {
        if (uint32_t(rate) >= asked)
            return rate;
    }
    return 0;
}

// Only the count of used bits varies; the storage size stays 16 and the shift 0, so 16 gives
// "le:u16/16>>0".
std::string adcTypeText(int bits)
{
    return "le:u" + std::to_string(bits) + "/16>>0\n";
}

// The cast comes before the multiplication so that the product is formed in 64 bits, and the shift
// applies to that product, dropping the fraction. A reference of 3300 mV at 16 bits would give
// 3300000000000 >> 16 = 50354003, printed as "0.050354003".
std::string adcScaleText(int bits)
{
    // IIO_VAL_FRACTIONAL_LOG2 of vref_mv and the resolution: the value times
    // 1e9, shifted right, in nine decimals.
    const long long scaled = (long long)adcVrefMv * 1000000000LL >> bits;
    return printed("%ld.%09ld\n", long(scaled / 1000000000LL), long(scaled % 1000000000LL));
}

// The whole name must match, so "tim1_trgo" and "tim1_trgo2" are separate entries. Comparing
// through std::string compares characters, not pointers.
bool adcTakesTrigger(const std::string &name)
{
    // stm32h7_adc_trigs (the STM32MP1's ADC uses it): the timers' outputs
    // an ADC conversion can start on.
    static const char *const names[]
        = {"tim1_ch1",  "tim1_ch2",   "tim1_ch3",  "tim2_ch2",  "tim3_trgo", "tim4_ch4",   "tim8_trgo", "tim8_trgo2",
           "tim1_trgo", "tim1_trgo2", "tim2_trgo", "tim4_trgo", "tim6_trgo", "tim15_trgo", "tim3_ch4"};
    for (const char *taken : names) {
        if (name == taken)
            return true;
    }
    return false;
}

// Returns 0 for a rate the timer cannot make. The guard also keeps both divisions from dividing by
// zero, as a rate above the clock would make the inner quotient 0.
unsigned achievedRate(unsigned hz)
{
    // stm32_timer_start(): the period in clock ticks is clock / hz (TIM2's
    // 32-bit counter needs no prescaler); stm32_tt_read_frequency(): clock /
    // period.
    if (hz == 0 || hz > timerClockHz)
        return 0;
    // Both divisions truncate, so the result is never below the request. With a clock of 100 and a
    // request of 30, the period is 3 ticks and the rate 33.
    return unsigned(timerClockHz / (timerClockHz / hz));
}

bool isTrgo(const std::string &name)
{
    // The length test runs first so the subtraction cannot wrap, and it also refuses a bare
    // "_trgo". The suffix must end the name: "tim2_trgo" passes, "tim1_trgo2" does not.
    return name.size() > 5 && name.compare(name.size() - 5, 5, "_trgo") == 0;
}

namespace {

// The three builders fill Answer by position, so their order has to follow its fields. A read
// leaves the written bytes and the mode empty.
Answer rd(const std::string &device, const std::string &file, const std::string &text, const std::string &source)
{
    return {device, file, "", false, text, "", "", source};
}
// The answer is "ok" or an errno name, and reads is the text the file is expected to hold
// afterwards. For a refused write that is the earlier value.
Answer wr(const std::string &device, const std::string &file, const std::string &bytes, const std::string &answer,
          const std::string &reads, const std::string &source)
{
    return {device, file, bytes, true, answer, reads, "", source};
}
Answer mode(const std::string &device, const std::string &file, const std::string &mode, const std::string &source)
{
    return {device, file, "", false, "", "", mode, source};
}

// Row order is part of the data, because writes change what later rows expect. The plain reads of
// rate and scale come before the first write, and "417" still expects 12500 because the "0" before
// it selected that rate. Insert or move a row only after checking those that follow on the same
// device.
std::vector<Answer> table()
{
    const std::string accel = "accelerometer", gyro = "gyroscope", rate = "sampling_frequency";
    const std::string readRaw = "st_lsm6dsx_read_raw", writeRaw = "st_lsm6dsx_write_raw, st_lsm6dsx_check_odr";
    const std::string scaleWrite = "st_lsm6dsx_write_raw, st_lsm6dsx_set_full_scale";
    const std::string core = "the IIO core: every info-mask attribute";
    const std::string timerWrite = "stm32_tt_store_frequency, stm32_tt_read_frequency";
    return {
        rd(accel, rate, rateText(sensorRatesMilliHz().front()), readRaw + " (st_lsm6dsx_alloc_iiodev: the first rate)"),
        rd(accel, "sampling_frequency_available", ratesAvailableText(), "st_lsm6dsx_sysfs_sampling_frequency_avail"),
        rd(accel, "in_accel_scale", gainText(accelGainsNano().front()), readRaw),
        rd(accel, "in_accel_scale_available", gainsAvailableText(accelGainsNano()), "st_lsm6dsx_sysfs_scale_avail"),
        mode(accel, rate, "0644", core),
        mode(accel, "in_accel_scale", "0644", core),
        mode(accel, "in_accel_x_raw", "0644", core),
        mode(accel, "sampling_frequency_available", "0444", "IIO_DEV_ATTR_SAMP_FREQ_AVAIL"),
        mode(accel, "in_accel_scale_available", "0444", "st_lsm6dsx: IIO_DEVICE_ATTR 0444"),
        wr(accel, rate, "416", "ok", rateText(416000), writeRaw),
        wr(accel, rate, "13", "ok", rateText(26000), writeRaw + ": the first rate at or above 13000 mHz"),
        wr(accel, rate, "12.5", "ok", rateText(12500), writeRaw),
        wr(accel, rate, "20", "ok", rateText(26000), writeRaw),
        wr(accel, rate, "104.000001", "ok", rateText(104000), writeRaw + ": micro to milli drops the rest"),
        wr(accel, rate, "0", "ok", rateText(12500), writeRaw),
        wr(accel, rate, "417", "EINVAL", rateText(12500), writeRaw + ": none at or above"),
        wr(accel, rate, "-1", "EINVAL", rateText(12500), writeRaw + ": -1000 mHz as a u32"),
        wr(accel, rate, "1e3", "EINVAL", rateText(12500), "__iio_str_to_fixpoint"),
        wr(accel, rate, "104\n", "ok", rateText(104000), writeRaw),
        wr(accel, rate, "\n", "ok", rateText(12500), "__iio_str_to_fixpoint: a newline alone is 0"),
        wr(accel, rate, "416", "ok", rateText(416000), writeRaw),
        wr(accel, "in_accel_scale", "0.001196411", "ok", gainText(accelGainsNano()[1]), scaleWrite),
        wr(accel, "in_accel_scale", "0.0011964", "EINVAL", gainText(accelGainsNano()[1]),
           scaleWrite + ": no such gain"),
        wr(accel, "in_accel_scale", "0.000598205", "ok", gainText(accelGainsNano().front()), scaleWrite),
        rd(gyro, "in_anglvel_scale", gainText(gyroGainsNano().front()), readRaw),
        rd(gyro, "in_anglvel_scale_available", gainsAvailableText(gyroGainsNano()), "st_lsm6dsx_sysfs_scale_avail"),
        rd(gyro, "sampling_frequency_available", ratesAvailableText(), "st_lsm6dsx_sysfs_sampling_frequency_avail"),
        rd("adc", "scan_elements/in_voltage5_index", "0\n", "stm32_adc_chan_init_one: scan_index from 0"),
        rd("adc", "scan_elements/in_voltage5_type", adcTypeText(16), "stm32_adc_chan_init_one: the resolution"),
        rd("adc", "in_voltage_scale", adcScaleText(16), "stm32_adc_read_raw: vref_mv over the resolution"),
        rd("adc", "in_voltage_offset", "0\n", "stm32_adc_read_raw: 0 for a single-ended channel"),
        rd("adc", "trigger_polarity", "rising-edge\n", "stm32_adc_get_trig_pol"),
        rd("adc", "trigger_polarity_available", "rising-edge falling-edge both-edges\n", "stm32_adc_ext_info"),
        mode("adc", "in_voltage_scale", "0644", core),
        mode("adc", "in_voltage_offset", "0644", core),
        mode("adc", "in_voltage5_raw", "0644", core),
        mode("adc", "trigger_polarity", "0644", "IIO_ENUM"),
        mode("adc", "trigger_polarity_available", "0444", "IIO_ENUM_AVAILABLE"),
        wr("adc", "in_voltage_scale", "1", "EINVAL", adcScaleText(16), "iio_write_channel_info: no write_raw"),
        wr("adc", "trigger_polarity", "falling-edge", "ok", "falling-edge\n", "stm32_adc_set_trig_pol"),
        wr("adc", "trigger_polarity", "up", "EINVAL", "falling-edge\n", "iio_enum_write"),
        wr("adc", "trigger_polarity", "rising-edge\n", "ok", "rising-edge\n", "iio_enum_write"),
        wr("adc", "trigger/current_trigger", "tim2_ch1", "EINVAL", "", "stm32_adc_validate_trigger"),
        wr("adc", "trigger/current_trigger", "tim2_ch2", "ok", "tim2_ch2\n", "stm32_adc_validate_trigger"),
        wr("adc", "trigger/current_trigger", "tim2_trgo", "ok", "tim2_trgo\n", "stm32_adc_validate_trigger"),
        mode("trigger", rate, "0660", "stm32-timer-trigger: IIO_DEV_ATTR_SAMP_FREQ(0660)"),
        mode("trigger", "master_mode", "0660", "stm32-timer-trigger: IIO_DEVICE_ATTR(master_mode, 0660)"),
        mode("trigger", "master_mode_available", "0444", "stm32_tt_show_master_mode_avail"),
        rd("trigger", "master_mode_available", masterModes, "stm32_tt_show_master_mode_avail"),
        wr("trigger", rate, "0", "ok", "0\n", timerWrite + ": stopped"),
        rd("trigger", "master_mode", "reset\n", "stm32_timer_stop: master mode off"),
        wr("trigger", rate, "1000", "ok", "1000\n", timerWrite),
        rd("trigger", "master_mode", "update\n", "stm32_timer_start: master mode update"),
        wr("trigger", rate, "200000", "ok", "200000\n", timerWrite + ": no cap of its own"),
        wr("trigger", rate, "3000000", "ok", std::to_string(achievedRate(3000000)) + "\n",
           timerWrite + ": whole clock ticks"),
        wr("trigger", rate, "4294967296", "ERANGE", std::to_string(achievedRate(3000000)) + "\n", "kstrtouint"),
        wr("trigger", "master_mode", "enable", "ok", "enable\n", "stm32_tt_store_master_mode"),
        wr("trigger", "master_mode", "bogus", "EINVAL", "enable\n", "stm32_tt_store_master_mode"),
        wr("trigger", rate, "0", "ok", "0\n", timerWrite),
        rd("trigger", "master_mode", "reset\n", "stm32_timer_stop"),
    };
}

} // namespace

const std::vector<Answer> &answers()
{
    // Built once, on the first call, and kept until the program ends, so callers can hold the
    // reference. table() gets its lists through functions that also build on first use.
    static const std::vector<Answer> rows = table();
    return rows;
}

// Makes a label for the row, such as: driver: accelerometer sampling_frequency mode. It is not
// unique: the trigger's master_mode is read three times with different answers, so the place in
// the table tells those apart.
std::string question(const Answer &row)
{
    std::string text = "driver: " + row.device + " " + row.file;
    if (!row.mode.empty())
        return text + " mode";
    if (row.writes) {
        text += " \"";
        // A newline is shown as a backslash and an n, which keeps the label on one line and tells
        // the write of "104\n" from one without the newline. Other characters are copied
        // unchanged.
        for (const char c : row.write)
            text += c == '\n' ? std::string("\\n") : std::string(1, c);
        text += "\"";
    }
    return text;
}

} // namespace BoardDrivers
