<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Calibration</name>
    <message>
        <source>初始参数设置</source>
        <translation>Initial Settings</translation>
    </message>
    <message>
        <source>设备选择</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>PCR仪： </source>
        <translation>PCR instrument: </translation>
    </message>
    <message>
        <source>测温仪：</source>
        <translation>Thermometer:</translation>
    </message>
    <message>
        <source>通道文件：</source>
        <translation>Probe file:</translation>
    </message>
    <message>
        <source>  布点图：</source>
        <translation>  Placement map:</translation>
    </message>
    <message>
        <source>校准方式</source>
        <translation>Calibration Kinds</translation>
    </message>
    <message>
        <source>均匀度校准    </source>
        <translation>Uniformity    </translation>
    </message>
    <message>
        <source>升降温速率校准</source>
        <translation>Heating/cooling rate</translation>
    </message>
    <message>
        <source>样本线性校准  </source>
        <translation>Sample linearity  </translation>
    </message>
    <message>
        <source>校准设置</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>项目名称：</source>
        <translation>Project name:</translation>
    </message>
    <message>
        <source>送检单位：</source>
        <translation>Client:</translation>
    </message>
    <message>
        <source>  环境温度：</source>
        <translation>  Ambient temperature:</translation>
    </message>
    <message>
        <source>  环境湿度：</source>
        <translation>  Ambient humidity:</translation>
    </message>
    <message>
        <source>  环境压力：</source>
        <translation>  Ambient pressure:</translation>
    </message>
    <message>
        <source>采集时长：</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>启动时间：</source>
        <translation>Start time:</translation>
    </message>
    <message>
        <source>  采集间隔：</source>
        <translation>  Interval:</translation>
    </message>
    <message>
        <source>项目备注：</source>
        <translation>Remarks:</translation>
    </message>
    <message>
        <source>校准员：</source>
        <translation>Calibrated by:</translation>
    </message>
    <message>
        <source>  核验员：</source>
        <translation>  Checked by:</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>连接设备失败！</source>
        <translation>Connecting to the device failed!</translation>
    </message>
    <message>
        <source>测温仪异常，关闭！</source>
        <translation>Thermometer error, closed!</translation>
    </message>
    <message>
        <source>校准停止!</source>
        <translation>Calibration stopped!</translation>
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
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>数据库获取错误！</source>
        <translation>Database lookup failed!</translation>
    </message>
    <message>
        <source>布点图与标准器不符！</source>
        <translation>The placement map does not match the probe file!</translation>
    </message>
    <message>
        <source>项目名称不能为空！</source>
        <translation>The project name must not be empty!</translation>
    </message>
    <message>
        <source>项目名称重复！</source>
        <translation>The project name is already in use!</translation>
    </message>
    <message>
        <source>送检单位不能为空！</source>
        <translation>The client must not be empty!</translation>
    </message>
    <message>
        <source>环境温度不能为空！</source>
        <translation>The ambient temperature must not be empty!</translation>
    </message>
    <message>
        <source>环境湿度不能为空！</source>
        <translation>The ambient humidity must not be empty!</translation>
    </message>
    <message>
        <source>环境压力不能为空！</source>
        <translation>The ambient pressure must not be empty!</translation>
    </message>
    <message>
        <source>校准员不能为空！</source>
        <translation>The calibrating person must not be empty!</translation>
    </message>
    <message>
        <source>核验员不能为空！</source>
        <translation>The checking person must not be empty!</translation>
    </message>
    <message>
        <source>采集间隔过短！</source>
        <translation>The sampling interval is too short!</translation>
    </message>
    <message>
        <source>请设置校准项目！</source>
        <translation>Please choose what to calibrate!</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>是否保存数据?</source>
        <translation>Save the data?</translation>
    </message>
    <message>
        <source>添加数据失败！</source>
        <translation>Adding the data failed!</translation>
    </message>
    <message>
        <source>通讯异常，是否保存数据?</source>
        <translation>Communication failure. Save the data?</translation>
    </message>
</context>
<context>
    <name>CalibrationLinear</name>
    <message>
        <source>样本线性校准</source>
        <translation>Sample Linearity</translation>
    </message>
    <message>
        <source>样本示值误差原始数据</source>
        <translation>Raw indication errors of the samples</translation>
    </message>
    <message>
        <source>样本示值误差</source>
        <translation>Indication errors of the samples</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>    项目    </source>
        <translation>    Item    </translation>
    </message>
    <message>
        <source>      标准值      </source>
        <translation>      Standard value      </translation>
    </message>
    <message>
        <source>      测量值      </source>
        <translation>      Measured value      </translation>
    </message>
    <message>
        <source>      示值误差      </source>
        <translation>      Indication error      </translation>
    </message>
    <message>
        <source>      不确定度      </source>
        <translation>      Uncertainty      </translation>
    </message>
    <message>
        <source>请将数据填写完整！</source>
        <translation>Please fill in every cell!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Saving the data failed!</translation>
    </message>
</context>
<context>
    <name>ChartView</name>
    <message>
        <source>设备校准</source>
        <translation>Device Calibration</translation>
    </message>
    <message>
        <source>采集时间</source>
        <translation>Acquisition Time</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
</context>
</TS>
