<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Calibration</name>
    <message>
        <source>HH时mm分ss秒</source>
        <translation>HH'h' mm'min' ss's'</translation>
    </message>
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
    <message>
        <source>升降温速率校准未能开始。是否只保存均匀度校准数据?
选择“重试”可再次开始升降温速率校准。</source>
        <translation>The heating and cooling rate calibration could not start. Save the uniformity data only?
Choose “Retry” to start the rate calibration again.</translation>
    </message>
    <message>
        <source>通道%1没有有效的测量值，是否保存数据?</source>
        <translation>Channel %1 gave no valid value. Save the data?</translation>
    </message>
    <message>
        <source>数据库暂时无法写入，本次数据将在数据库可用后自动删除。</source>
        <translation>The database cannot be written for now; this run&apos;s data will be deleted automatically once it is available.</translation>
    </message>
    <message>
        <source>数据删除失败！</source>
        <translation>Deleting the data failed!</translation>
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
    <message>
        <source>数据中不能含有英文逗号“,”，请修改！</source>
        <translation>The data must not contain a comma &quot;,&quot;; please correct it!</translation>
    </message>
    <message>
        <source>数据库暂时无法写入，数据已暂存，将自动保存。</source>
        <translation>The database cannot be written for now; the data are kept and will be saved automatically.</translation>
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
<context>
    <name>DataExport</name>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>时间设置：</source>
        <translation>Time range:</translation>
    </message>
    <message>
        <source> 温度设置：</source>
        <translation> Temperature range:</translation>
    </message>
    <message>
        <source>设定</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>时间轴-标注线设置：</source>
        <translation>Time marker:</translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>温度轴-标注线设置：</source>
        <translation>Temperature line:</translation>
    </message>
    <message>
        <source>校准证书</source>
        <translation>Certificate</translation>
    </message>
    <message>
        <source>校准记录</source>
        <translation>Calibration record</translation>
    </message>
    <message>
        <source>原始记录</source>
        <translation>Raw data</translation>
    </message>
    <message>
        <source>删除项目</source>
        <translation>Delete project</translation>
    </message>
    <message>
        <source>项目名称</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>（未完成）</source>
        <translation> (unfinished)</translation>
    </message>
    <message>
        <source>时间设置错误！</source>
        <translation>The time range is wrong!</translation>
    </message>
    <message>
        <source>温度设置错误！</source>
        <translation>The temperature range is wrong!</translation>
    </message>
    <message>
        <source>请设置标注线备注!</source>
        <translation>Please enter a note for the marker line!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>确定删除项目“%1”及其全部数据？</source>
        <translation>Delete the project &quot;%1&quot; and all its data?</translation>
    </message>
    <message>
        <source>删除失败！</source>
        <translation>Deleting failed!</translation>
    </message>
    <message>
        <source>请先选择需要导出的数据！</source>
        <translation>Please select the data to export first!</translation>
    </message>
    <message>
        <source>未完成的校准只能导出原始记录！</source>
        <translation>An unfinished calibration can only be exported as raw data!</translation>
    </message>
    <message>
        <source>不支持导出超过15个探头！</source>
        <translation>Exporting more than 15 probes is not supported!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>DataExportConfirm</name>
    <message>
        <source>自动识别错误，请手动分段！</source>
        <translation>Automatic detection failed, please place the segments by hand!</translation>
    </message>
    <message>
        <source>开始</source>
        <translation> start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation> end</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>标注线已全部添加！</source>
        <translation>All marker lines have been added!</translation>
    </message>
    <message>
        <source>标注线已全部删除！</source>
        <translation>All marker lines have been removed!</translation>
    </message>
    <message>
        <source>标注线不全不能生成报告！</source>
        <translation>Marker lines are incomplete, no report can be made!</translation>
    </message>
    <message>
        <source>获取数据错误！</source>
        <translation>Reading the data failed!</translation>
    </message>
    <message>
        <source>标注线时间必须为递增的！</source>
        <translation>Marker line times must increase!</translation>
    </message>
    <message>
        <source>没有检测到标注线！</source>
        <translation>No marker lines found!</translation>
    </message>
    <message>
        <source>标注线时间小于开始时间！</source>
        <translation>A marker line lies before the start time!</translation>
    </message>
    <message>
        <source>标注线时间大于结束时间！</source>
        <translation>A marker line lies after the end time!</translation>
    </message>
    <message>
        <source>未找到数据！</source>
        <translation>No data found!</translation>
    </message>
    <message>
        <source>截取的数据不匹配循环文件！</source>
        <translation>The cut data do not match the cycle file!</translation>
    </message>
</context>
<context>
    <name>DataExportConfirmClass</name>
    <message>
        <source>导出确认</source>
        <translation>Confirm export</translation>
    </message>
    <message>
        <source>稳定指标：</source>
        <translation>Stability index:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QWaiting</name>
    <message>
        <source>Config Files (*.%1)</source>
        <translation>Export files (*.%1)</translation>
    </message>
    <message>
        <source>正在导出</source>
        <translation>Exporting</translation>
    </message>
    <message>
        <source>正在导出中...</source>
        <translation>Exporting...</translation>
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
        <source>导出格式设置错误！</source>
        <translation>The export format setting is wrong!</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>未查找到循环文件！</source>
        <translation>Cycle file not found!</translation>
    </message>
    <message>
        <source>循环文件异常！</source>
        <translation>The cycle file is damaged!</translation>
    </message>
    <message>
        <source>升降温循环文件步骤不能小于3步！</source>
        <translation>The rate cycle file needs at least 3 steps!</translation>
    </message>
    <message>
        <source>升降温循环文件步骤1温度需要小于步骤2温度！</source>
        <translation>Step 1 of the rate cycle file must be colder than step 2!</translation>
    </message>
    <message>
        <source>升降温循环文件步骤3温度需要小于步骤2温度！</source>
        <translation>Step 3 of the rate cycle file must be colder than step 2!</translation>
    </message>
    <message>
        <source>升降温循环文件的升降温温差需要大于十度！</source>
        <translation>The rate cycle file must rise and fall by at least ten degrees!</translation>
    </message>
    <message>
        <source>均匀度数据获取失败！</source>
        <translation>Getting the uniformity data failed!</translation>
    </message>
    <message>
        <source>升降温速率获取失败！</source>
        <translation>Getting the heating and cooling rates failed!</translation>
    </message>
    <message>
        <source>模板打开失败！</source>
        <translation>Opening the template failed!</translation>
    </message>
    <message>
        <source>数据导出失败！</source>
        <translation>Data export failed!</translation>
    </message>
    <message>
        <source>数据导出成功！</source>
        <translation>Data exported successfully!</translation>
    </message>
    <message>
        <source>文件“%1”已存在，是否替换？</source>
        <translation>The file &quot;%1&quot; already exists. Replace it?</translation>
    </message>
</context>
</TS>
