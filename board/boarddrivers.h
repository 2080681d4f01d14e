// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BOARDDRIVERS_H
#define BOARDDRIVERS_H

// What the board's own drivers answer where the IIO core leaves it to them:
// the LSM6DS3's (st_lsm6dsx), the STM32 ADC's (stm32-adc) and the STM32
// timer trigger's (stm32-timer-trigger), as Linux 6.1 has them. Both boards
// (the simulated one and the kernel module) give these answers; the model's
// test holds the simulated board to the table, and the conformance probe asks
// every row of it, so that the kernel's recorded answers show the module's.
// Plain C++ (no Qt): the probe shares it.

#include <string>
#include <vector>

namespace BoardDrivers {

// st_lsm6dsx: the LSM6DS3's output data rates in mHz (its odr table), the
// first of which a freshly probed sensor runs at.
const std::vector<int> &sensorRatesMilliHz();
// Its full scales as gains in 1e-9 units per LSB (fs table): accelerometer
// m/s^2 (+-2, 4, 8, 16 g), gyroscope rad/s (245, 500, 1000, 2000 dps); a
// freshly probed sensor has the first.
const std::vector<int> &accelGainsNano();
const std::vector<int> &gyroGainsNano();

// "12.500000\n": a rate as IIO_VAL_INT_PLUS_MICRO prints it.
std::string rateText(int milliHz);
// "12.500 26.000 ...\n": sampling_frequency_available.
std::string ratesAvailableText();
// "0.000598205\n": a gain as IIO_VAL_INT_PLUS_NANO prints it.
std::string gainText(int nano);
// "0.000598205 0.001196411 ...\n": in_<type>_scale_available.
std::string gainsAvailableText(const std::vector<int> &gains);
// The rate st_lsm6dsx_check_odr() picks for a write of `value` (what the IIO
// core's fixed-point parser made of it, in mHz): the first at or above it,
// compared as the driver's u32; 0 when there is none (the write: EINVAL).
int sensorRateFor(long long milliHz);

// stm32-adc on the STM32MP1: resolutions from 16 bits down; the reference
// voltage in mV.
constexpr int adcVrefMv = 3300;
// "le:u16/16>>0\n" for `bits`.
std::string adcTypeText(int bits);
// "0.050354003\n" (16 bits): vref / 2^bits as IIO_VAL_FRACTIONAL_LOG2 prints it.
std::string adcScaleText(int bits);
// The timer triggers the ADC takes (its external trigger table); any other
// trigger: EINVAL.
bool adcTakesTrigger(const std::string &name);

// stm32-timer-trigger: the triggers of TIM2 in the order it registers them,
// the timer's kernel clock (Hz), and what sampling_frequency reads after a
// write of `hz` (the timer's period is a whole number of clock ticks).
const std::vector<std::string> &timerTriggers(); // tim2_trgo, tim2_ch1 .. tim2_ch4
constexpr unsigned long long timerClockHz = 209000000ULL;
unsigned achievedRate(unsigned hz);
bool isTrgo(const std::string &name);
// master_mode_available of a TRGO trigger.
extern const char masterModes[];

// One answer of a driver: a file read, or a write and what the file reads
// afterwards, or a file's mode. `file` is relative to the device's directory;
// a sensor's "in_<type>_scale" stands for its first scale file where the
// scale is per axis.
struct Answer
{
    std::string device; // "accelerometer", "gyroscope", "adc" or "trigger" (tim2_trgo)
    std::string file;
    std::string write;  // the bytes written first; "" with `writes` false: a read
    bool writes;        // whether `write` is written
    std::string answer; // the write's answer ("ok" or an errno name); for a read: the text
    std::string reads;  // what the file reads after the write ("" with `writes`: not asked)
    std::string mode;   // "0644", "0444", "0660": the file's mode, "" when not asked
    std::string source; // the driver's function that answers
};

// Every row, in the order the probe asks them and the model test checks
// them (each row leaves the state the next expects).
const std::vector<Answer> &answers();

// The probe's question for a row: "driver: accelerometer sampling_frequency
// \"13\"", "... then reads", "... mode".
std::string question(const Answer &row);

} // namespace BoardDrivers

#endif // BOARDDRIVERS_H
