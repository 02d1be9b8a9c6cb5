// Texts that the probe workers and checks report as source text and the
// pages translate only when they show them (tr() of a variable). Listed
// here, in the contexts that translate them, so that lupdate keeps them.

#include <QtGlobal>

namespace {

// Gives lupdate literal occurrences of texts that otherwise reach tr() through a variable, as in
// Thermistor's MessageBox_slots and its button texts. The macro yields the bare source text, so
// nothing is translated here, and the array needs no reader, hence maybe_unused. A translation is
// found by context and exact source text together. A text used in both contexts therefore stands
// once under each, and an entry must match the reported string to the last character: an ending
// with the half-width "!" is a different key from the same words with the full-width "！". A text
// without a translation is shown as its source.
[[maybe_unused]] const char *const runtimeTexts[] = {
    QT_TRANSLATE_NOOP("ThermistorManual", "当前模式下不许选择手动模式！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "手动终止!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "数据异常!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "数据错误，将开始新的校准！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "数据错误，将开始新的验证！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "数据错误，验证失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "无需设置通讯信息！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "暂停"),
    QT_TRANSLATE_NOOP("ThermistorManual", "有未完成的校准，是否继续?"),
    QT_TRANSLATE_NOOP("ThermistorManual", "有未完成的验证，是否继续?"),
    QT_TRANSLATE_NOOP("ThermistorManual", "标准器设置失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "标准温度获取失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "校准"),
    QT_TRANSLATE_NOOP("ThermistorManual", "校准结束！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温场设备打开失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温场设备设置失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度标准打开失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点1设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点2设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点3设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点4设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点5设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点6设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点7设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点8设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "温度点9设置错误！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "继续"),
    QT_TRANSLATE_NOOP("ThermistorManual", "请更换液体!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "请直接设置恒温设备！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "请选择通道文件！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "通道文件数据不完整！"),
    QT_TRANSLATE_NOOP("ThermistorManual", "采集器温度获取失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "采集器阻值获取失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "采集设备打开失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "采集设备设置失败!"),
    QT_TRANSLATE_NOOP("ThermistorManual", "验证"),
    QT_TRANSLATE_NOOP("Thermistor", "手动终止!"),
    QT_TRANSLATE_NOOP("Thermistor", "数据异常!"),
    QT_TRANSLATE_NOOP("Thermistor", "暂停"),
    QT_TRANSLATE_NOOP("Thermistor", "标准器设置失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "标准温度获取失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "温场设备打开失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "温场设备设置失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "温度标准打开失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "继续"),
    QT_TRANSLATE_NOOP("Thermistor", "请更换液体!"),
    QT_TRANSLATE_NOOP("Thermistor", "通道文件数据不完整！"),
    QT_TRANSLATE_NOOP("Thermistor", "采集器温度获取失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "采集器阻值获取失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "采集设备打开失败!"),
    QT_TRANSLATE_NOOP("Thermistor", "采集设备设置失败!"),
};

} // namespace
