<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Calibration</name>
    <message>
        <source>初始参数设置</source>
        <translation>初始参数设置</translation>
    </message>
    <message>
        <source>设备选择</source>
        <translation>设备选择</translation>
    </message>
    <message>
        <source>PCR仪： </source>
        <translation>PCR仪： </translation>
    </message>
    <message>
        <source>测温仪：</source>
        <translation>测温仪：</translation>
    </message>
    <message>
        <source>通道文件：</source>
        <translation>通道文件：</translation>
    </message>
    <message>
        <source>  布点图：</source>
        <translation>  布点图：</translation>
    </message>
    <message>
        <source>校准方式</source>
        <translation>校准方式</translation>
    </message>
    <message>
        <source>均匀度校准    </source>
        <translation>均匀度校准    </translation>
    </message>
    <message>
        <source>升降温速率校准</source>
        <translation>升降温速率校准</translation>
    </message>
    <message>
        <source>样本线性校准  </source>
        <translation>样本线性校准  </translation>
    </message>
    <message>
        <source>校准设置</source>
        <translation>校准设置</translation>
    </message>
    <message>
        <source>项目名称：</source>
        <translation>项目名称：</translation>
    </message>
    <message>
        <source>送检单位：</source>
        <translation>送检单位：</translation>
    </message>
    <message>
        <source>  环境温度：</source>
        <translation>  环境温度：</translation>
    </message>
    <message>
        <source>  环境湿度：</source>
        <translation>  环境湿度：</translation>
    </message>
    <message>
        <source>  环境压力：</source>
        <translation>  环境压力：</translation>
    </message>
    <message>
        <source>采集时长：</source>
        <translation>采集时长：</translation>
    </message>
    <message>
        <source>启动时间：</source>
        <translation>启动时间：</translation>
    </message>
    <message>
        <source>  采集间隔：</source>
        <translation>  采集间隔：</translation>
    </message>
    <message>
        <source>项目备注：</source>
        <translation>项目备注：</translation>
    </message>
    <message>
        <source>校准员：</source>
        <translation>校准员：</translation>
    </message>
    <message>
        <source>  核验员：</source>
        <translation>  核验员：</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>连接设备失败！</source>
        <translation>连接设备失败！</translation>
    </message>
    <message>
        <source>测温仪异常，关闭！</source>
        <translation>测温仪异常，关闭！</translation>
    </message>
    <message>
        <source>校准停止!</source>
        <translation>校准停止!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>数据库获取错误！</source>
        <translation>数据库获取错误！</translation>
    </message>
    <message>
        <source>布点图与标准器不符！</source>
        <translation>布点图与标准器不符！</translation>
    </message>
    <message>
        <source>项目名称不能为空！</source>
        <translation>项目名称不能为空！</translation>
    </message>
    <message>
        <source>项目名称重复！</source>
        <translation>项目名称重复！</translation>
    </message>
    <message>
        <source>送检单位不能为空！</source>
        <translation>送检单位不能为空！</translation>
    </message>
    <message>
        <source>环境温度不能为空！</source>
        <translation>环境温度不能为空！</translation>
    </message>
    <message>
        <source>环境湿度不能为空！</source>
        <translation>环境湿度不能为空！</translation>
    </message>
    <message>
        <source>环境压力不能为空！</source>
        <translation>环境压力不能为空！</translation>
    </message>
    <message>
        <source>校准员不能为空！</source>
        <translation>校准员不能为空！</translation>
    </message>
    <message>
        <source>核验员不能为空！</source>
        <translation>核验员不能为空！</translation>
    </message>
    <message>
        <source>采集间隔过短！</source>
        <translation>采集间隔过短！</translation>
    </message>
    <message>
        <source>请设置校准项目！</source>
        <translation>请设置校准项目！</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>是否保存数据?</source>
        <translation>是否保存数据?</translation>
    </message>
    <message>
        <source>添加数据失败！</source>
        <translation>添加数据失败！</translation>
    </message>
    <message>
        <source>通讯异常，是否保存数据?</source>
        <translation>通讯异常，是否保存数据?</translation>
    </message>
</context>
<context>
    <name>CalibrationLinear</name>
    <message>
        <source>样本线性校准</source>
        <translation>样本线性校准</translation>
    </message>
    <message>
        <source>样本示值误差原始数据</source>
        <translation>样本示值误差原始数据</translation>
    </message>
    <message>
        <source>样本示值误差</source>
        <translation>样本示值误差</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>项目</translation>
    </message>
    <message>
        <source>    项目    </source>
        <translation>    项目    </translation>
    </message>
    <message>
        <source>      标准值      </source>
        <translation>      标准值      </translation>
    </message>
    <message>
        <source>      测量值      </source>
        <translation>      测量值      </translation>
    </message>
    <message>
        <source>      示值误差      </source>
        <translation>      示值误差      </translation>
    </message>
    <message>
        <source>      不确定度      </source>
        <translation>      不确定度      </translation>
    </message>
    <message>
        <source>请将数据填写完整！</source>
        <translation>请将数据填写完整！</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>数据保存失败！</translation>
    </message>
</context>
<context>
    <name>ChartView</name>
    <message>
        <source>设备校准</source>
        <translation>设备校准</translation>
    </message>
    <message>
        <source>采集时间</source>
        <translation>采集时间</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>温度</translation>
    </message>
</context>
</TS>
