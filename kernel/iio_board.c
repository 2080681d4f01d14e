// SPDX-License-Identifier: GPL-2.0
/*
 * The dashboard's board on the kernel's own IIO core: an SoC-style ADC with a
 * triggered buffer on a kfifo, the hardware timer trigger that starts it, and
 * the LSM6DS3's gyroscope and accelerometer, each a platform device of its
 * own, so that a driver can be unbound and bound again through sysfs.
 *
 * Probe order (and so the IIO device indexes on a fresh load): the ADC
 * (iio:device0), the gyroscope (1), the accelerometer (2); the timer's
 * triggers follow trigger_order (tim2_trgo at trigger0 by default). A device
 * bound again takes the lowest free index.
 *
 * Where the IIO core leaves an answer to the driver, the module gives the
 * answer of the board's own driver in Linux 6.1 (st_lsm6dsx, stm32-adc,
 * stm32-timer-trigger; each function named where it is followed); where the
 * device tree decides (resolution, DMA, scale layout, which timers probe
 * first), a parameter does.
 *
 * The parameters (/sys/module/iio_board/parameters/) are read when a device
 * is probed, except where said otherwise: a test changes one, then unbinds
 * and binds the driver.
 */
#include <linux/delay.h>
#include <linux/hrtimer.h>
#include <linux/kernel.h>
#include <linux/ktime.h>
#include <linux/math64.h>
#include <linux/mod_devicetable.h>
#include <linux/module.h>
#include <linux/mutex.h>
#include <linux/platform_device.h>
#include <linux/random.h>
#include <linux/slab.h>
#include <linux/string.h>

#include <linux/iio/buffer.h>
#include <linux/iio/iio.h>
#include <linux/iio/sysfs.h>
#include <linux/iio/trigger.h>
#include <linux/iio/trigger_consumer.h>
#include <linux/iio/triggered_buffer.h>

static int adc_channel = 5;
module_param(adc_channel, int, 0644);
MODULE_PARM_DESC(adc_channel, "the ADC's one input channel (5; another number leaves in_voltage5 out)");

static int tone_bin;
module_param(tone_bin, int, 0644);
MODULE_PARM_DESC(tone_bin, "0: three tones on mid-scale; 1..128: one pure tone, whole periods in 256 scans (read per scan)");

static int tone_amplitude = 1000;
module_param(tone_amplitude, int, 0644);
MODULE_PARM_DESC(tone_amplitude, "the pure tone's amplitude in ADC counts (read per scan)");

static int accel_full_scale = 2;
module_param(accel_full_scale, int, 0644);
MODULE_PARM_DESC(accel_full_scale, "the accelerometer's full scale in g: 2, 4, 8 or 16");

static bool accel_held;
module_param(accel_held, bool, 0644);
MODULE_PARM_DESC(accel_held, "the accelerometer reads accel_hold instead of a slow sway (read per read)");

static int accel_hold[3];
static int accel_hold_count;
module_param_array(accel_hold, int, &accel_hold_count, 0644);
MODULE_PARM_DESC(accel_hold, "X,Y,Z: the raw values the accelerometer holds");

static int adc_bits = 16;
module_param(adc_bits, int, 0644);
MODULE_PARM_DESC(adc_bits, "the ADC's resolution: 16 (its driver's default on the STM32MP1) or 12");

static bool adc_timestamp;
module_param(adc_timestamp, bool, 0644);
MODULE_PARM_DESC(adc_timestamp, "the ADC has a timestamp channel, as without DMA (default: DMA, none)");

static bool shared_scale;
module_param(shared_scale, bool, 0644);
MODULE_PARM_DESC(shared_scale, "one in_<type>_scale per sensor (mainline) instead of per-axis scales");

static char *trigger_order = "tim2_trgo,tim2_ch1,tim2_ch2,tim2_ch3,tim2_ch4";
module_param(trigger_order, charp, 0644);
MODULE_PARM_DESC(trigger_order, "the timer's triggers in registration order (a *_trgo one has a rate)");

static int raw_read_ms = -1;
module_param(raw_read_ms, int, 0644);
MODULE_PARM_DESC(raw_read_ms, "a motion sensor's raw read takes this long; -1: three output periods (read per read)");

/* One period of a sine in 256 steps, full scale 32767. */
static const s16 sine_table[256] = {
	0, 804, 1608, 2410, 3212, 4011, 4808, 5602, 6393, 7179, 7962, 8739,
	9512, 10278, 11039, 11793, 12539, 13279, 14010, 14732, 15446, 16151, 16846, 17530,
	18204, 18868, 19519, 20159, 20787, 21403, 22005, 22594, 23170, 23731, 24279, 24811,
	25329, 25832, 26319, 26790, 27245, 27683, 28105, 28510, 28898, 29268, 29621, 29956,
	30273, 30571, 30852, 31113, 31356, 31580, 31785, 31971, 32137, 32285, 32412, 32521,
	32609, 32678, 32728, 32757, 32767, 32757, 32728, 32678, 32609, 32521, 32412, 32285,
	32137, 31971, 31785, 31580, 31356, 31113, 30852, 30571, 30273, 29956, 29621, 29268,
	28898, 28510, 28105, 27683, 27245, 26790, 26319, 25832, 25329, 24811, 24279, 23731,
	23170, 22594, 22005, 21403, 20787, 20159, 19519, 18868, 18204, 17530, 16846, 16151,
	15446, 14732, 14010, 13279, 12539, 11793, 11039, 10278, 9512, 8739, 7962, 7179,
	6393, 5602, 4808, 4011, 3212, 2410, 1608, 804, 0, -804, -1608, -2410,
	-3212, -4011, -4808, -5602, -6393, -7179, -7962, -8739, -9512, -10278, -11039, -11793,
	-12539, -13279, -14010, -14732, -15446, -16151, -16846, -17530, -18204, -18868, -19519, -20159,
	-20787, -21403, -22005, -22594, -23170, -23731, -24279, -24811, -25329, -25832, -26319, -26790,
	-27245, -27683, -28105, -28510, -28898, -29268, -29621, -29956, -30273, -30571, -30852, -31113,
	-31356, -31580, -31785, -31971, -32137, -32285, -32412, -32521, -32609, -32678, -32728, -32757,
	-32767, -32757, -32728, -32678, -32609, -32521, -32412, -32285, -32137, -31971, -31785, -31580,
	-31356, -31113, -30852, -30571, -30273, -29956, -29621, -29268, -28898, -28510, -28105, -27683,
	-27245, -26790, -26319, -25832, -25329, -24811, -24279, -23731, -23170, -22594, -22005, -21403,
	-20787, -20159, -19519, -18868, -18204, -17530, -16846, -16151, -15446, -14732, -14010, -13279,
	-12539, -11793, -11039, -10278, -9512, -8739, -7962, -7179, -6393, -5602, -4808, -4011,
	-3212, -2410, -1608, -804
};

/* Phase in 1/65536 of a cycle. */
static int sin16(u32 phase)
{
	return sine_table[(phase >> 8) & 0xff];
}

static int cos16(u32 phase)
{
	return sin16(phase + 0x4000);
}

/* The phase of a tone of @hz_milli / 1000 Hz at @ns. */
static u32 tone_phase(u64 ns, u64 hz_milli)
{
	u64 period_ns = div64_u64(1000000000000ULL, hz_milli);
	u64 rem;

	div64_u64_rem(ns, period_ns, &rem);
	/* rem < period_ns, at most 40 s: rem << 16 stays below 2^62 */
	return (u32)div64_u64(rem << 16, period_ns);
}

/* ---- The timer trigger ---- */

struct board_timer {
	struct iio_trigger *trig;
	struct hrtimer timer;
	struct mutex lock;	/* frequency and state */
	unsigned int frequency;	/* Hz as the timer achieves it; 0: stopped */
	unsigned int master_mode;	/* index into timer_master_modes */
	bool enabled;		/* a consumer is attached */
	ktime_t period;
	/*
	 * Periods that passed without a poll (the CPU was late for the timer's
	 * interrupt): the converter sampled at them all the same, and the ADC
	 * pushes those scans with the next.
	 */
	atomic_t missed;
};

/* TIM2's kernel clock; its 32-bit counter needs no prescaler. */
#define TIMER_CLOCK_HZ 209000000U
/* The hrtimer fires at most this often; faster rates come as late scans. */
#define TIMER_MIN_PERIOD_NS 10000
#define TIMER_MAX_MISSED 64
#define TIMER_MAX_TRIGGERS 8

/* stm32-timer-trigger's master modes of a TRGO output. */
static const char *const timer_master_modes[] = {
	"reset", "enable", "update", "compare_pulse", "OC1REF", "OC2REF", "OC3REF", "OC4REF",
};

static enum hrtimer_restart board_timer_fire(struct hrtimer *hrtimer)
{
	struct board_timer *bt = container_of(hrtimer, struct board_timer, timer);

	u64 periods = hrtimer_forward_now(hrtimer, bt->period);

	if (periods > 1)
		atomic_add(min_t(u64, periods - 1, TIMER_MAX_MISSED), &bt->missed);
	iio_trigger_poll(bt->trig);
	return HRTIMER_RESTART;
}

/* Called with bt->lock held: the timer runs while both a rate and a consumer are there. */
static void board_timer_apply(struct board_timer *bt)
{
	hrtimer_cancel(&bt->timer);
	atomic_set(&bt->missed, 0);
	if (bt->enabled && bt->frequency) {
		bt->period = ns_to_ktime(max_t(u64, div_u64(NSEC_PER_SEC, bt->frequency),
					       TIMER_MIN_PERIOD_NS));
		hrtimer_start(&bt->timer, bt->period, HRTIMER_MODE_REL_HARD);
	}
}

static int board_timer_set_state(struct iio_trigger *trig, bool state)
{
	struct board_timer *bt = iio_trigger_get_drvdata(trig);

	mutex_lock(&bt->lock);
	bt->enabled = state;
	board_timer_apply(bt);
	mutex_unlock(&bt->lock);
	return 0;
}

static const struct iio_trigger_ops board_timer_ops = {
	.set_trigger_state = board_timer_set_state,
};

static ssize_t sampling_frequency_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct board_timer *bt = iio_trigger_get_drvdata(to_iio_trigger(dev));
	unsigned int frequency;

	mutex_lock(&bt->lock);
	frequency = bt->frequency;
	mutex_unlock(&bt->lock);
	/* stm32_tt_read_frequency(): 0 while stopped. */
	return sysfs_emit(buf, "%u\n", frequency);
}

static ssize_t sampling_frequency_store(struct device *dev, struct device_attribute *attr,
					const char *buf, size_t len)
{
	struct board_timer *bt = iio_trigger_get_drvdata(to_iio_trigger(dev));
	unsigned int frequency;
	int ret;

	/*
	 * stm32_tt_store_frequency(): 0 stops the timer, any other rate starts
	 * it in update mode, its period a whole number of clock ticks
	 * (stm32_timer_start()); no cap of the driver's own. A rate above the
	 * clock, which the driver would divide by zero, is refused here.
	 */
	ret = kstrtouint(buf, 10, &frequency);
	if (ret)
		return ret;
	if (frequency > TIMER_CLOCK_HZ)
		return -EINVAL;
	if (frequency)
		frequency = TIMER_CLOCK_HZ / (TIMER_CLOCK_HZ / frequency);
	mutex_lock(&bt->lock);
	bt->frequency = frequency;
	bt->master_mode = frequency ? 2 : 0;
	board_timer_apply(bt);
	mutex_unlock(&bt->lock);
	return len;
}

static DEVICE_ATTR(sampling_frequency, 0660, sampling_frequency_show, sampling_frequency_store);

static ssize_t master_mode_show(struct device *dev, struct device_attribute *attr, char *buf)
{
	struct board_timer *bt = iio_trigger_get_drvdata(to_iio_trigger(dev));

	return sysfs_emit(buf, "%s\n", timer_master_modes[READ_ONCE(bt->master_mode)]);
}

/* stm32_tt_store_master_mode(): the first mode the text begins with. */
static ssize_t master_mode_store(struct device *dev, struct device_attribute *attr,
				 const char *buf, size_t len)
{
	struct board_timer *bt = iio_trigger_get_drvdata(to_iio_trigger(dev));
	unsigned int i;

	for (i = 0; i < ARRAY_SIZE(timer_master_modes); i++) {
		if (!strncmp(timer_master_modes[i], buf, strlen(timer_master_modes[i]))) {
			WRITE_ONCE(bt->master_mode, i);
			return len;
		}
	}
	return -EINVAL;
}

static DEVICE_ATTR(master_mode, 0660, master_mode_show, master_mode_store);

static ssize_t master_mode_available_show(struct device *dev, struct device_attribute *attr,
					  char *buf)
{
	unsigned int i;
	int len = 0;

	for (i = 0; i < ARRAY_SIZE(timer_master_modes); i++)
		len += sysfs_emit_at(buf, len, "%s%c", timer_master_modes[i],
				     i + 1 < ARRAY_SIZE(timer_master_modes) ? ' ' : '\n');
	return len;
}

static DEVICE_ATTR_RO(master_mode_available);

static struct attribute *board_timer_attrs[] = {
	&dev_attr_sampling_frequency.attr,
	&dev_attr_master_mode.attr,
	&dev_attr_master_mode_available.attr,
	NULL,
};

static const struct attribute_group board_timer_group = {
	.attrs = board_timer_attrs,
};

static const struct attribute_group *board_timer_groups[] = {
	&board_timer_group,
	NULL,
};

static void board_timer_stop(void *data)
{
	struct board_timer *bt = data;

	hrtimer_cancel(&bt->timer);
}

static bool board_timer_is_trgo(const char *name)
{
	size_t len = strlen(name);

	return len > 5 && !strcmp(name + len - 5, "_trgo");
}

/* A TRGO output: a timer of its own with its rate, stopped until one is set. */
static int board_timer_add_trgo(struct device *dev, const char *name)
{
	struct board_timer *bt;
	int ret;

	bt = devm_kzalloc(dev, sizeof(*bt), GFP_KERNEL);
	if (!bt)
		return -ENOMEM;
	mutex_init(&bt->lock);
	hrtimer_init(&bt->timer, CLOCK_MONOTONIC, HRTIMER_MODE_REL_HARD);
	bt->timer.function = board_timer_fire;

	bt->trig = devm_iio_trigger_alloc(dev, "%s", name);
	if (!bt->trig)
		return -ENOMEM;
	bt->trig->ops = &board_timer_ops;
	bt->trig->dev.groups = board_timer_groups;
	iio_trigger_set_drvdata(bt->trig, bt);

	/* Released after the trigger is unregistered, before it is freed. */
	ret = devm_add_action_or_reset(dev, board_timer_stop, bt);
	if (ret)
		return ret;
	return devm_iio_trigger_register(dev, bt->trig);
}

/*
 * stm32_setup_iio_triggers(): a timer registers its TRGO output and its
 * channels as triggers, in its table's order; only TRGO ones have a rate.
 */
static int board_timer_probe(struct platform_device *pdev)
{
	struct device *dev = &pdev->dev;
	char *names, *cursor, *name;
	int count = 0, ret = 0;

	names = kstrdup(READ_ONCE(trigger_order), GFP_KERNEL);
	if (!names)
		return -ENOMEM;
	cursor = names;
	while (!ret && (name = strsep(&cursor, ",")) && count < TIMER_MAX_TRIGGERS) {
		struct iio_trigger *trig;

		name = strim(name);
		if (!*name)
			continue;
		count++;
		if (board_timer_is_trgo(name)) {
			ret = board_timer_add_trgo(dev, name);
			continue;
		}
		trig = devm_iio_trigger_alloc(dev, "%s", name);
		ret = trig ? devm_iio_trigger_register(dev, trig) : -ENOMEM;
	}
	kfree(names);
	return ret;
}

/* ---- The ADC ---- */

#define ADC_MID_SCALE 2048
#define ADC_FULL_SCALE 4095

struct board_adc {
	struct iio_chan_spec channels[2];
	unsigned int polarity;	/* index into board_adc_polarities */
	u64 scans;		/* pushed since the buffer was enabled */
	s64 start_ns;		/* when it was enabled */
	/* One scan: the sample, then room for the timestamp. */
	struct {
		u16 sample;
		s64 timestamp __aligned(8);
	} scan;
};

/* Sample @index of a capture, @ns after its start. */
static unsigned int board_adc_sample(u64 index, u64 ns)
{
	int bin = READ_ONCE(tone_bin);
	long value = ADC_MID_SCALE;

	if (bin > 0 && bin <= 128) {
		u32 step = (u32)((index % 256) * bin) & 0xff;

		value += (long)READ_ONCE(tone_amplitude) * cos16(step << 8) / 32767;
	} else {
		/* 50 Hz, 130 Hz that swells and fades over 9 s, 310 Hz, and a little noise. */
		long swell = 32768 + sin16(tone_phase(ns, 111)) / 2;

		value += 700L * sin16(tone_phase(ns, 50000)) / 32767;
		value += 350L * swell / 32768 * sin16(tone_phase(ns, 130000)) / 32767;
		value += 200L * sin16(tone_phase(ns, 310000)) / 32767;
		value += (long)(get_random_u32() % 21) - 10;
	}
	return clamp_t(long, value, 0, ADC_FULL_SCALE);
}

static irqreturn_t board_adc_trigger_handler(int irq, void *p)
{
	struct iio_poll_func *pf = p;
	struct iio_dev *indio_dev = pf->indio_dev;
	struct board_adc *adc = iio_priv(indio_dev);
	struct iio_trigger *trig = indio_dev->trig;
	s64 period_ns = 0;
	int late = 0;

	/* Scans of the board's timer that came late come now, at their own times. */
	if (trig && trig->ops == &board_timer_ops) {
		struct board_timer *bt = iio_trigger_get_drvdata(trig);

		late = atomic_xchg(&bt->missed, 0);
		period_ns = ktime_to_ns(READ_ONCE(bt->period));
	}
	for (; late >= 0; late--) {
		s64 timestamp = pf->timestamp - late * period_ns;

		adc->scan.sample = board_adc_sample(adc->scans, timestamp - adc->start_ns);
		adc->scans++;
		iio_push_to_buffers_with_timestamp(indio_dev, &adc->scan, timestamp);
	}
	iio_trigger_notify_done(indio_dev->trig);
	return IRQ_HANDLED;
}

/* Each capture starts its tones at phase 0. */
static int board_adc_preenable(struct iio_dev *indio_dev)
{
	struct board_adc *adc = iio_priv(indio_dev);

	adc->scans = 0;
	adc->start_ns = iio_get_time_ns(indio_dev);
	return 0;
}

static const struct iio_buffer_setup_ops board_adc_buffer_ops = {
	.preenable = board_adc_preenable,
};

static int board_adc_read_raw(struct iio_dev *indio_dev, struct iio_chan_spec const *chan,
			      int *val, int *val2, long mask)
{
	int ret;

	switch (mask) {
	case IIO_CHAN_INFO_RAW:
		/* A single conversion shares the converter with the buffer: not while it runs. */
		ret = iio_device_claim_direct_mode(indio_dev);
		if (ret)
			return ret;
		*val = board_adc_sample(0, ktime_get_ns());
		iio_device_release_direct_mode(indio_dev);
		return IIO_VAL_INT;
	case IIO_CHAN_INFO_SCALE:
		/* stm32_adc_read_raw(): the 3.3 V reference in mV over the resolution. */
		*val = 3300;
		*val2 = chan->scan_type.realbits;
		return IIO_VAL_FRACTIONAL_LOG2;
	case IIO_CHAN_INFO_OFFSET:
		/* stm32_adc_read_raw(): 0 for a single-ended channel. */
		*val = 0;
		return IIO_VAL_INT;
	default:
		return -EINVAL;
	}
}

/* The timer outputs the STM32MP1's ADC can start on (its external trigger table). */
static const char *const board_adc_triggers[] = {
	"tim1_ch1", "tim1_ch2", "tim1_ch3", "tim2_ch2", "tim3_trgo", "tim4_ch4", "tim8_trgo",
	"tim8_trgo2", "tim1_trgo", "tim1_trgo2", "tim2_trgo", "tim4_trgo", "tim6_trgo",
	"tim15_trgo", "tim3_ch4",
};

/* stm32_adc_validate_trigger(): a trigger the converter cannot start on: EINVAL. */
static int board_adc_validate_trigger(struct iio_dev *indio_dev, struct iio_trigger *trig)
{
	return match_string(board_adc_triggers, ARRAY_SIZE(board_adc_triggers), trig->name) < 0 ?
	       -EINVAL : 0;
}

static const struct iio_info board_adc_info = {
	.read_raw = board_adc_read_raw,
	.validate_trigger = board_adc_validate_trigger,
};

/* stm32_adc_ext_info: the external trigger's polarity, an enum. */
static const char *const board_adc_polarities[] = { "rising-edge", "falling-edge", "both-edges" };

static int board_adc_get_polarity(struct iio_dev *indio_dev, const struct iio_chan_spec *chan)
{
	struct board_adc *adc = iio_priv(indio_dev);

	return READ_ONCE(adc->polarity);
}

static int board_adc_set_polarity(struct iio_dev *indio_dev, const struct iio_chan_spec *chan,
				  unsigned int type)
{
	struct board_adc *adc = iio_priv(indio_dev);

	WRITE_ONCE(adc->polarity, type);
	return 0;
}

static const struct iio_enum board_adc_polarity = {
	.items = board_adc_polarities,
	.num_items = ARRAY_SIZE(board_adc_polarities),
	.get = board_adc_get_polarity,
	.set = board_adc_set_polarity,
};

static const struct iio_chan_spec_ext_info board_adc_ext_info[] = {
	IIO_ENUM("trigger_polarity", IIO_SHARED_BY_ALL, &board_adc_polarity),
	IIO_ENUM_AVAILABLE("trigger_polarity", IIO_SHARED_BY_ALL, &board_adc_polarity),
	{ }
};

static int board_adc_probe(struct platform_device *pdev)
{
	struct device *dev = &pdev->dev;
	struct iio_dev *indio_dev;
	struct board_adc *adc;
	int channel = READ_ONCE(adc_channel);
	int bits = READ_ONCE(adc_bits);
	int ret;

	if (channel < 0 || channel > 18 || (bits != 16 && bits != 12))
		return -EINVAL;
	indio_dev = devm_iio_device_alloc(dev, sizeof(*adc));
	if (!indio_dev)
		return -ENOMEM;
	adc = iio_priv(indio_dev);

	adc->channels[0] = (struct iio_chan_spec) {
		.type = IIO_VOLTAGE,
		.indexed = 1,
		.channel = channel,
		.info_mask_separate = BIT(IIO_CHAN_INFO_RAW),
		.info_mask_shared_by_type = BIT(IIO_CHAN_INFO_SCALE) | BIT(IIO_CHAN_INFO_OFFSET),
		/* stm32_adc_chan_init_one(): the device tree's channels count from 0. */
		.scan_index = 0,
		.scan_type = {
			.sign = 'u',
			.realbits = bits,
			.storagebits = 16,
			.shift = 0,
			.endianness = IIO_LE,
		},
		.ext_info = board_adc_ext_info,
	};
	/* stm32_adc_probe(): a timestamp channel only without DMA. */
	adc->channels[1] = (struct iio_chan_spec) IIO_CHAN_SOFT_TIMESTAMP(1);

	indio_dev->name = "48003000.adc:adc@0";
	indio_dev->info = &board_adc_info;
	indio_dev->modes = INDIO_DIRECT_MODE;
	indio_dev->channels = adc->channels;
	indio_dev->num_channels = READ_ONCE(adc_timestamp) ? 2 : 1;

	ret = devm_iio_triggered_buffer_setup(dev, indio_dev, iio_pollfunc_store_time,
					      board_adc_trigger_handler, &board_adc_buffer_ops);
	if (ret)
		return ret;
	return devm_iio_device_register(dev, indio_dev);
}

/* ---- The LSM6DS3: gyroscope and accelerometer ---- */

enum board_sensor_kind { SENSOR_GYRO, SENSOR_ACCEL };

/* st_lsm6dsx's odr table of the LSM6DS3, in mHz; a probed sensor runs at the first. */
static const unsigned int sensor_rates[] = { 12500, 26000, 52000, 104000, 208000, 416000 };

/*
 * Its fs tables as gains in 1e-9 units per LSB: the accelerometer's 61, 122,
 * 244, 488 ug (+-2, 4, 8, 16 g) in m/s^2, the gyroscope's 8.75 ... 70 mdps
 * (245 ... 2000 dps) in rad/s.
 */
static const int accel_gains[] = { 598205, 1196411, 2392822, 4785645 };
static const int gyro_gains[] = { 152716, 305432, 610865, 1221729 };

struct board_sensor {
	enum board_sensor_kind kind;
	struct mutex lock;	/* one read at a time, as on the bus */
	unsigned int rate;	/* mHz */
	int scale_nano;		/* m/s^2 or rad/s per LSB, in 1e-9 */
};

static int accel_scale_nano(int full_scale_g)
{
	switch (full_scale_g) {
	case 4: return accel_gains[1];
	case 8: return accel_gains[2];
	case 16: return accel_gains[3];
	default: return accel_gains[0];
	}
}

#define GYRO_SCALE_NANO 152716

static const int *board_sensor_gains(const struct board_sensor *s)
{
	return s->kind == SENSOR_ACCEL ? accel_gains : gyro_gains;
}

/* The board moving slowly: a sway over 23 s, a roll over 40 s. */
static int board_sensor_value(const struct board_sensor *s, int axis)
{
	u64 ns = ktime_get_ns();

	if (s->kind == SENSOR_ACCEL) {
		/* gravity in LSB */
		long g = div_s64(9806650000LL, s->scale_nano);
		/* pitch = 0.7 rad * sin(2 pi t / 23 s); 0.7 rad is 7301/65536 of a cycle */
		u32 pitch = (u32)(7301L * sin16(tone_phase(ns, 43)) / 32767);
		u32 roll = tone_phase(ns, 25);

		if (READ_ONCE(accel_held))
			return READ_ONCE(accel_hold[axis]);
		switch (axis) {
		case 0: return -g * sin16(pitch) / 32767;
		case 1: return g * sin16(roll) / 32767 * cos16(pitch) / 32767;
		default: return g * cos16(roll) / 32767 * cos16(pitch) / 32767;
		}
	}
	/* in LSB: the roll's 2 pi / 40 s = 0.157 rad/s, the sway's 0.7 * 2 pi / 23 s = 0.191 rad/s at most */
	switch (axis) {
	case 0: return 157079633 / s->scale_nano;
	case 1: return 191238000 / s->scale_nano * cos16(tone_phase(ns, 43)) / 32767;
	default: return 0;
	}
}

static int board_sensor_read_raw(struct iio_dev *indio_dev, struct iio_chan_spec const *chan,
				 int *val, int *val2, long mask)
{
	struct board_sensor *s = iio_priv(indio_dev);
	int delay;

	switch (mask) {
	case IIO_CHAN_INFO_RAW:
		/*
		 * st_lsm6dsx_read_oneshot(): the sensor is powered up for one
		 * reading and settles for three output periods.
		 */
		mutex_lock(&s->lock);
		delay = READ_ONCE(raw_read_ms);
		if (delay < 0)
			delay = DIV_ROUND_UP(3000000, s->rate);
		if (delay)
			msleep(delay);
		*val = board_sensor_value(s, chan->scan_index);
		mutex_unlock(&s->lock);
		return IIO_VAL_INT;
	case IIO_CHAN_INFO_SCALE:
		*val = 0;
		*val2 = s->scale_nano;
		return IIO_VAL_INT_PLUS_NANO;
	case IIO_CHAN_INFO_SAMP_FREQ:
		/* st_lsm6dsx_read_raw(): the rate in Hz and micro-Hz. */
		mutex_lock(&s->lock);
		*val = s->rate / 1000;
		*val2 = (s->rate % 1000) * 1000;
		mutex_unlock(&s->lock);
		return IIO_VAL_INT_PLUS_MICRO;
	default:
		return -EINVAL;
	}
}

static int board_sensor_write_raw(struct iio_dev *indio_dev, struct iio_chan_spec const *chan,
				  int val, int val2, long mask)
{
	struct board_sensor *s = iio_priv(indio_dev);
	const int *gains = board_sensor_gains(s);
	unsigned int i;
	u32 asked;

	switch (mask) {
	case IIO_CHAN_INFO_SAMP_FREQ:
		/*
		 * st_lsm6dsx_write_raw(), st_lsm6dsx_check_odr(): the value in
		 * mHz as a u32 (a negative one is huge), then the first rate at
		 * or above it.
		 */
		asked = (u32)(val * 1000 + val2 / 1000);
		for (i = 0; i < ARRAY_SIZE(sensor_rates); i++) {
			if (sensor_rates[i] >= asked)
				break;
		}
		if (i == ARRAY_SIZE(sensor_rates))
			return -EINVAL;
		mutex_lock(&s->lock);
		s->rate = sensor_rates[i];
		mutex_unlock(&s->lock);
		return 0;
	case IIO_CHAN_INFO_SCALE:
		/* st_lsm6dsx_set_full_scale(): the nano part must be one of the gains. */
		for (i = 0; i < ARRAY_SIZE(accel_gains); i++) {
			if (gains[i] == val2)
				break;
		}
		if (i == ARRAY_SIZE(accel_gains))
			return -EINVAL;
		mutex_lock(&s->lock);
		s->scale_nano = val2;
		mutex_unlock(&s->lock);
		return 0;
	default:
		return -EINVAL;
	}
}

/* st_lsm6dsx_write_raw_get_fmt(): scales in nano units, rates in micro. */
static int board_sensor_write_raw_get_fmt(struct iio_dev *indio_dev,
					  struct iio_chan_spec const *chan, long mask)
{
	return mask == IIO_CHAN_INFO_SCALE ? IIO_VAL_INT_PLUS_NANO : IIO_VAL_INT_PLUS_MICRO;
}

/* st_lsm6dsx_sysfs_sampling_frequency_avail(): "%d.%03d " each. */
static ssize_t sampling_frequency_available_show(struct device *dev, struct device_attribute *attr,
						 char *buf)
{
	unsigned int i;
	int len = 0;

	for (i = 0; i < ARRAY_SIZE(sensor_rates); i++)
		len += sysfs_emit_at(buf, len, "%u.%03u%c", sensor_rates[i] / 1000,
				     sensor_rates[i] % 1000,
				     i + 1 < ARRAY_SIZE(sensor_rates) ? ' ' : '\n');
	return len;
}

static DEVICE_ATTR_RO(sampling_frequency_available);

/* st_lsm6dsx_sysfs_scale_avail(): "0.%09u " each. */
static ssize_t board_sensor_scales_show(const int *gains, char *buf)
{
	unsigned int i;
	int len = 0;

	for (i = 0; i < ARRAY_SIZE(accel_gains); i++)
		len += sysfs_emit_at(buf, len, "0.%09d%c", gains[i],
				     i + 1 < ARRAY_SIZE(accel_gains) ? ' ' : '\n');
	return len;
}

static ssize_t in_accel_scale_available_show(struct device *dev, struct device_attribute *attr,
					     char *buf)
{
	return board_sensor_scales_show(accel_gains, buf);
}

static ssize_t in_anglvel_scale_available_show(struct device *dev, struct device_attribute *attr,
					       char *buf)
{
	return board_sensor_scales_show(gyro_gains, buf);
}

static DEVICE_ATTR_RO(in_accel_scale_available);
static DEVICE_ATTR_RO(in_anglvel_scale_available);

static struct attribute *board_accel_attrs[] = {
	&dev_attr_sampling_frequency_available.attr,
	&dev_attr_in_accel_scale_available.attr,
	NULL,
};

static struct attribute *board_gyro_attrs[] = {
	&dev_attr_sampling_frequency_available.attr,
	&dev_attr_in_anglvel_scale_available.attr,
	NULL,
};

static const struct attribute_group board_accel_group = {
	.attrs = board_accel_attrs,
};

static const struct attribute_group board_gyro_group = {
	.attrs = board_gyro_attrs,
};

static const struct iio_info board_accel_info = {
	.read_raw = board_sensor_read_raw,
	.write_raw = board_sensor_write_raw,
	.write_raw_get_fmt = board_sensor_write_raw_get_fmt,
	.attrs = &board_accel_group,
};

static const struct iio_info board_gyro_info = {
	.read_raw = board_sensor_read_raw,
	.write_raw = board_sensor_write_raw,
	.write_raw_get_fmt = board_sensor_write_raw_get_fmt,
	.attrs = &board_gyro_group,
};

/*
 * The scale per axis (the board's own kernel) or shared by type, as
 * mainline's ST_LSM6DSX_CHANNEL_ACC has it.
 */
#define SENSOR_CHANNEL(_type, _axis, _index, _separate, _shared) {	\
	.type = (_type),						\
	.modified = 1,							\
	.channel2 = (_axis),						\
	.info_mask_separate = BIT(IIO_CHAN_INFO_RAW) | (_separate),	\
	.info_mask_shared_by_type = (_shared),				\
	.info_mask_shared_by_all = BIT(IIO_CHAN_INFO_SAMP_FREQ),	\
	.scan_index = (_index),						\
	.scan_type = {							\
		.sign = 's',						\
		.realbits = 16,						\
		.storagebits = 16,					\
		.endianness = IIO_LE,					\
	},								\
}

#define SENSOR_CHANNELS(_type, _separate, _shared)			\
	SENSOR_CHANNEL(_type, IIO_MOD_X, 0, _separate, _shared),	\
	SENSOR_CHANNEL(_type, IIO_MOD_Y, 1, _separate, _shared),	\
	SENSOR_CHANNEL(_type, IIO_MOD_Z, 2, _separate, _shared)

static const struct iio_chan_spec gyro_channels[] = {
	SENSOR_CHANNELS(IIO_ANGL_VEL, BIT(IIO_CHAN_INFO_SCALE), 0),
};

static const struct iio_chan_spec gyro_channels_shared[] = {
	SENSOR_CHANNELS(IIO_ANGL_VEL, 0, BIT(IIO_CHAN_INFO_SCALE)),
};

static const struct iio_chan_spec accel_channels[] = {
	SENSOR_CHANNELS(IIO_ACCEL, BIT(IIO_CHAN_INFO_SCALE), 0),
};

static const struct iio_chan_spec accel_channels_shared[] = {
	SENSOR_CHANNELS(IIO_ACCEL, 0, BIT(IIO_CHAN_INFO_SCALE)),
};

static int board_sensor_probe(struct platform_device *pdev)
{
	struct device *dev = &pdev->dev;
	enum board_sensor_kind kind = platform_get_device_id(pdev)->driver_data;
	struct iio_dev *indio_dev;
	struct board_sensor *s;

	indio_dev = devm_iio_device_alloc(dev, sizeof(*s));
	if (!indio_dev)
		return -ENOMEM;
	s = iio_priv(indio_dev);
	s->kind = kind;
	mutex_init(&s->lock);
	/* st_lsm6dsx_alloc_iiodev(): the first rate of the table. */
	s->rate = sensor_rates[0];
	if (kind == SENSOR_ACCEL) {
		s->scale_nano = accel_scale_nano(READ_ONCE(accel_full_scale));
		indio_dev->name = "lsm6ds3_accel";
		indio_dev->channels = READ_ONCE(shared_scale) ? accel_channels_shared : accel_channels;
		indio_dev->num_channels = ARRAY_SIZE(accel_channels);
		indio_dev->info = &board_accel_info;
	} else {
		s->scale_nano = GYRO_SCALE_NANO;
		indio_dev->name = "lsm6ds3_gyro";
		indio_dev->channels = READ_ONCE(shared_scale) ? gyro_channels_shared : gyro_channels;
		indio_dev->num_channels = ARRAY_SIZE(gyro_channels);
		indio_dev->info = &board_gyro_info;
	}
	indio_dev->modes = INDIO_DIRECT_MODE;
	return devm_iio_device_register(dev, indio_dev);
}

/* ---- Drivers and devices ---- */

static const struct platform_device_id board_adc_ids[] = {
	{ "iio-board-adc", 0 },
	{ }
};
MODULE_DEVICE_TABLE(platform, board_adc_ids);

static const struct platform_device_id board_sensor_ids[] = {
	{ "lsm6ds3-gyro", SENSOR_GYRO },
	{ "lsm6ds3-accel", SENSOR_ACCEL },
	{ }
};
MODULE_DEVICE_TABLE(platform, board_sensor_ids);

static const struct platform_device_id board_timer_ids[] = {
	{ "iio-board-timer", 0 },
	{ }
};
MODULE_DEVICE_TABLE(platform, board_timer_ids);

static struct platform_driver board_adc_driver = {
	.driver = { .name = "iio-board-adc" },
	.probe = board_adc_probe,
	.id_table = board_adc_ids,
};

static struct platform_driver board_sensor_driver = {
	.driver = { .name = "iio-board-lsm6ds3" },
	.probe = board_sensor_probe,
	.id_table = board_sensor_ids,
};

static struct platform_driver board_timer_driver = {
	.driver = { .name = "iio-board-timer" },
	.probe = board_timer_probe,
	.id_table = board_timer_ids,
};

static struct platform_driver *const board_drivers[] = {
	&board_adc_driver,
	&board_sensor_driver,
	&board_timer_driver,
};

/* In probe order. */
static const char *const board_device_names[] = {
	"iio-board-adc",
	"lsm6ds3-gyro",
	"lsm6ds3-accel",
	"iio-board-timer",
};

static struct platform_device *board_devices[ARRAY_SIZE(board_device_names)];

static void board_remove_devices(void)
{
	int i;

	for (i = ARRAY_SIZE(board_devices) - 1; i >= 0; i--) {
		if (board_devices[i])
			platform_device_unregister(board_devices[i]);
		board_devices[i] = NULL;
	}
}

static int __init board_init(void)
{
	unsigned int i;
	int ret;

	ret = platform_register_drivers(board_drivers, ARRAY_SIZE(board_drivers));
	if (ret)
		return ret;
	for (i = 0; i < ARRAY_SIZE(board_device_names); i++) {
		struct platform_device *pdev;

		pdev = platform_device_register_simple(board_device_names[i], PLATFORM_DEVID_NONE,
						       NULL, 0);
		if (IS_ERR(pdev)) {
			board_remove_devices();
			platform_unregister_drivers(board_drivers, ARRAY_SIZE(board_drivers));
			return PTR_ERR(pdev);
		}
		board_devices[i] = pdev;
	}
	return 0;
}

static void __exit board_exit(void)
{
	board_remove_devices();
	platform_unregister_drivers(board_drivers, ARRAY_SIZE(board_drivers));
}

module_init(board_init);
module_exit(board_exit);

MODULE_DESCRIPTION("The dashboard's board: ADC, timer trigger and LSM6DS3 on the IIO core");
MODULE_LICENSE("GPL");
