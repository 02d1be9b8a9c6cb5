<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Thermistor</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>验证</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>设备获取失败！</source>
        <translation>The devices could not be set up!</translation>
    </message>
    <message>
        <source>当前模式下不许选择手动模式！</source>
        <translation>The manual standard is not allowed in this mode!</translation>
    </message>
    <message>
        <source>请选择通道文件！</source>
        <translation>Please choose a probe file!</translation>
    </message>
    <message>
        <source>有未完成的校准，是否继续?</source>
        <translation>An unfinished calibration exists. Continue it?</translation>
    </message>
    <message>
        <source>有未完成的验证，是否继续?</source>
        <translation>An unfinished verification exists. Continue it?</translation>
    </message>
    <message>
        <source>数据错误，将开始新的校准！</source>
        <translation>Data error, a new calibration starts!</translation>
    </message>
    <message>
        <source>数据错误，将开始新的验证！</source>
        <translation>Data error, a new verification starts!</translation>
    </message>
    <message>
        <source>温度点数不许少于4个！</source>
        <translation>At least 4 temperature points are required!</translation>
    </message>
    <message>
        <source>通道文件数据不完整！</source>
        <translation>The probe file is incomplete!</translation>
    </message>
    <message>
        <source>数据错误，校准失败!</source>
        <translation>Data error, calibration failed!</translation>
    </message>
    <message>
        <source>数据错误，验证失败!</source>
        <translation>Data error, verification failed!</translation>
    </message>
    <message>
        <source>校准结束！</source>
        <translation>Calibration finished!</translation>
    </message>
    <message>
        <source>保存数据失败!</source>
        <translation>Saving the data failed!</translation>
    </message>
    <message>
        <source>无需设置通讯信息！</source>
        <translation>No connection settings needed!</translation>
    </message>
    <message>
        <source>请直接设置恒温设备！</source>
        <translation>Please set up the bath directly!</translation>
    </message>
    <message>
        <source>设备正在运行中！</source>
        <translation>The devices are running!</translation>
    </message>
    <message>
        <source>采集设备打开失败!</source>
        <translation>The acquisition unit could not be opened!</translation>
    </message>
    <message>
        <source>温场设备打开失败!</source>
        <translation>The bath could not be opened!</translation>
    </message>
    <message>
        <source>温度标准打开失败!</source>
        <translation>The standard could not be opened!</translation>
    </message>
    <message>
        <source>温场设备设置失败!</source>
        <translation>Setting the bath failed!</translation>
    </message>
    <message>
        <source>采集设备设置失败!</source>
        <translation>Setting the acquisition unit failed!</translation>
    </message>
    <message>
        <source>标准器设置失败!</source>
        <translation>Setting the standard failed!</translation>
    </message>
    <message>
        <source>标准温度获取失败!</source>
        <translation>The standard temperature could not be read!</translation>
    </message>
    <message>
        <source>采集器阻值获取失败!</source>
        <translation>The probe resistances could not be read!</translation>
    </message>
    <message>
        <source>采集器温度获取失败!</source>
        <translation>The probe temperatures could not be read!</translation>
    </message>
    <message>
        <source>请更换液体!</source>
        <translation>Please change the bath liquid!</translation>
    </message>
    <message>
        <source>手动终止!</source>
        <translation>Stopped by the user!</translation>
    </message>
    <message>
        <source>数据异常!</source>
        <translation>Data error!</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>实时数据</source>
        <translation>Live data</translation>
    </message>
    <message>
        <source>恒温设备：</source>
        <translation>Bath:</translation>
    </message>
    <message>
        <source>测温仪器：</source>
        <translation>Acquisition unit:</translation>
    </message>
    <message>
        <source>标准器：</source>
        <translation>Standard:</translation>
    </message>
    <message>
        <source>通讯</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>通道文件：</source>
        <translation>Probe file:</translation>
    </message>
    <message>
        <source>标准器参数</source>
        <translation>Standard sensor</translation>
    </message>
    <message>
        <source>型号：</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>通道号：</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>恒温点设置</source>
        <translation>Set points</translation>
    </message>
    <message>
        <source>换液</source>
        <translation>Change liquid</translation>
    </message>
    <message>
        <source>校准参数</source>
        <translation>Calibration parameters</translation>
    </message>
    <message>
        <source>稳定延迟：</source>
        <translation>Stability delay:</translation>
    </message>
    <message>
        <source>稳定指标：</source>
        <translation>Stability index:</translation>
    </message>
    <message>
        <source>手动验证</source>
        <translation>Manual verification</translation>
    </message>
    <message>
        <source>手动校准</source>
        <translation>Manual calibration</translation>
    </message>
    <message>
        <source>设置温度：</source>
        <translation>Set point:</translation>
    </message>
    <message>
        <source>当前温度：</source>
        <translation>Current:</translation>
    </message>
    <message>
        <source>温度变化：</source>
        <translation>Change:</translation>
    </message>
    <message>
        <source>温度点1：</source>
        <translation>Point 1:</translation>
    </message>
    <message>
        <source>温度点2：</source>
        <translation>Point 2:</translation>
    </message>
    <message>
        <source>温度点3：</source>
        <translation>Point 3:</translation>
    </message>
    <message>
        <source>温度点4：</source>
        <translation>Point 4:</translation>
    </message>
    <message>
        <source>温度点5：</source>
        <translation>Point 5:</translation>
    </message>
    <message>
        <source>温度点6：</source>
        <translation>Point 6:</translation>
    </message>
    <message>
        <source>温度点7：</source>
        <translation>Point 7:</translation>
    </message>
    <message>
        <source>温度点8：</source>
        <translation>Point 8:</translation>
    </message>
    <message>
        <source>温度点9：</source>
        <translation>Point 9:</translation>
    </message>
    <message>
        <source>R0：</source>
        <translation>R0:</translation>
    </message>
    <message>
        <source>A4：</source>
        <translation>A4:</translation>
    </message>
    <message>
        <source>B4：</source>
        <translation>B4:</translation>
    </message>
    <message>
        <source>A/B0：</source>
        <translation>A/B0:</translation>
    </message>
    <message>
        <source>B/B1：</source>
        <translation>B/B1:</translation>
    </message>
    <message>
        <source>C/B2：</source>
        <translation>C/B2:</translation>
    </message>
    <message>
        <source>D/B3：</source>
        <translation>D/B3:</translation>
    </message>
    <message>
        <source>通道%1读数无效：%2</source>
        <translation>Channel %1: invalid reading: %2</translation>
    </message>
    <message>
        <source>温度点%1设置错误！</source>
        <translation>Set point %1 is not a valid number!</translation>
    </message>
    <message>
        <source>通道文件“%1”的校准已完成，系数尚未保存，是否保存系数?</source>
        <translation>The calibration of probe file “%1” is finished, but its coefficients are not stored. Store them now?</translation>
    </message>
    <message>
        <source>是否放弃已采集的数据?</source>
        <translation>Discard the points collected?</translation>
    </message>
    <message>
        <source>通道文件“%1”有已采集的数据（校准%2个点，验证%3个点），换用“%4”将放弃这些数据，是否继续?</source>
        <translation>Probe file “%1” has collected points (calibration %2, verification %3). Switching to “%4” discards them. Continue?</translation>
    </message>
    <message>
        <source>已采集的数据已保留，再按“校准”可保存系数。</source>
        <translation>The collected points are kept: press Calibrate again to store the coefficients.</translation>
    </message>
</context>
<context>
    <name>ThermistorManual</name>
    <message>
        <source>标准器为内置模拟温度计，不是真实的测量！</source>
        <translation>The standard is the built-in simulated thermometer: this is no real measurement!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>验证</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>设备获取失败！</source>
        <translation>The devices could not be set up!</translation>
    </message>
    <message>
        <source>当前模式下不许选择手动模式！</source>
        <translation>The manual standard is not allowed in this mode!</translation>
    </message>
    <message>
        <source>请选择通道文件！</source>
        <translation>Please choose a probe file!</translation>
    </message>
    <message>
        <source>有未完成的校准，是否继续?</source>
        <translation>An unfinished calibration exists. Continue it?</translation>
    </message>
    <message>
        <source>有未完成的验证，是否继续?</source>
        <translation>An unfinished verification exists. Continue it?</translation>
    </message>
    <message>
        <source>数据错误，将开始新的校准！</source>
        <translation>Data error, a new calibration starts!</translation>
    </message>
    <message>
        <source>数据错误，将开始新的验证！</source>
        <translation>Data error, a new verification starts!</translation>
    </message>
    <message>
        <source>温度点数不许少于4个！</source>
        <translation>At least 4 temperature points are required!</translation>
    </message>
    <message>
        <source>通道文件数据不完整！</source>
        <translation>The probe file is incomplete!</translation>
    </message>
    <message>
        <source>数据错误，校准失败!</source>
        <translation>Data error, calibration failed!</translation>
    </message>
    <message>
        <source>数据错误，验证失败!</source>
        <translation>Data error, verification failed!</translation>
    </message>
    <message>
        <source>校准结束！</source>
        <translation>Calibration finished!</translation>
    </message>
    <message>
        <source>保存数据失败!</source>
        <translation>Saving the data failed!</translation>
    </message>
    <message>
        <source>无需设置通讯信息！</source>
        <translation>No connection settings needed!</translation>
    </message>
    <message>
        <source>请直接设置恒温设备！</source>
        <translation>Please set up the bath directly!</translation>
    </message>
    <message>
        <source>设备正在运行中！</source>
        <translation>The devices are running!</translation>
    </message>
    <message>
        <source>采集设备打开失败!</source>
        <translation>The acquisition unit could not be opened!</translation>
    </message>
    <message>
        <source>温场设备打开失败!</source>
        <translation>The bath could not be opened!</translation>
    </message>
    <message>
        <source>温度标准打开失败!</source>
        <translation>The standard could not be opened!</translation>
    </message>
    <message>
        <source>温场设备设置失败!</source>
        <translation>Setting the bath failed!</translation>
    </message>
    <message>
        <source>采集设备设置失败!</source>
        <translation>Setting the acquisition unit failed!</translation>
    </message>
    <message>
        <source>标准器设置失败!</source>
        <translation>Setting the standard failed!</translation>
    </message>
    <message>
        <source>标准温度获取失败!</source>
        <translation>The standard temperature could not be read!</translation>
    </message>
    <message>
        <source>采集器阻值获取失败!</source>
        <translation>The probe resistances could not be read!</translation>
    </message>
    <message>
        <source>采集器温度获取失败!</source>
        <translation>The probe temperatures could not be read!</translation>
    </message>
    <message>
        <source>请更换液体!</source>
        <translation>Please change the bath liquid!</translation>
    </message>
    <message>
        <source>手动终止!</source>
        <translation>Stopped by the user!</translation>
    </message>
    <message>
        <source>数据异常!</source>
        <translation>Data error!</translation>
    </message>
    <message>
        <source>温度点1设置错误！</source>
        <translation>Temperature point 1 is not a number!</translation>
    </message>
    <message>
        <source>温度点2设置错误！</source>
        <translation>Temperature point 2 is not a number!</translation>
    </message>
    <message>
        <source>温度点3设置错误！</source>
        <translation>Temperature point 3 is not a number!</translation>
    </message>
    <message>
        <source>温度点4设置错误！</source>
        <translation>Temperature point 4 is not a number!</translation>
    </message>
    <message>
        <source>温度点5设置错误！</source>
        <translation>Temperature point 5 is not a number!</translation>
    </message>
    <message>
        <source>温度点6设置错误！</source>
        <translation>Temperature point 6 is not a number!</translation>
    </message>
    <message>
        <source>温度点7设置错误！</source>
        <translation>Temperature point 7 is not a number!</translation>
    </message>
    <message>
        <source>温度点8设置错误！</source>
        <translation>Temperature point 8 is not a number!</translation>
    </message>
    <message>
        <source>温度点9设置错误！</source>
        <translation>Temperature point 9 is not a number!</translation>
    </message>
    <message>
        <source>手动采集</source>
        <translation>Manual collection</translation>
    </message>
    <message>
        <source>连接设备：</source>
        <translation>Devices:</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>采集</source>
        <translation>Collect</translation>
    </message>
    <message>
        <source>重采</source>
        <translation>Again</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>设备连接成功！</source>
        <translation>Devices connected!</translation>
    </message>
    <message>
        <source>采集设备设置成功！</source>
        <translation>Acquisition unit set up!</translation>
    </message>
    <message>
        <source>标准器设置成功！</source>
        <translation>Standard set up!</translation>
    </message>
    <message>
        <source>设备断开成功！</source>
        <translation>Devices disconnected!</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>请输入标准温度：</source>
        <translation>Enter the standard temperature:</translation>
    </message>
    <message>
        <source>请输入-120到3000之间的温度！</source>
        <translation>Please enter a temperature from -120 to 3000!</translation>
    </message>
    <message>
        <source>获取通道文件错误！</source>
        <translation>The probe file could not be found!</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Operation</translation>
    </message>
    <message>
        <source>温度点1：</source>
        <translation>Point 1:</translation>
    </message>
    <message>
        <source>温度点2：</source>
        <translation>Point 2:</translation>
    </message>
    <message>
        <source>温度点3：</source>
        <translation>Point 3:</translation>
    </message>
    <message>
        <source>温度点4：</source>
        <translation>Point 4:</translation>
    </message>
    <message>
        <source>温度点5：</source>
        <translation>Point 5:</translation>
    </message>
    <message>
        <source>温度点6：</source>
        <translation>Point 6:</translation>
    </message>
    <message>
        <source>温度点7：</source>
        <translation>Point 7:</translation>
    </message>
    <message>
        <source>温度点8：</source>
        <translation>Point 8:</translation>
    </message>
    <message>
        <source>温度点9：</source>
        <translation>Point 9:</translation>
    </message>
    <message>
        <source>本机没有蓝牙适配器！</source>
        <translation>This computer has no Bluetooth adapter!</translation>
    </message>
    <message>
        <source>通道%1读数无效：%2</source>
        <translation>Channel %1: invalid reading: %2</translation>
    </message>
</context>
</TS>
