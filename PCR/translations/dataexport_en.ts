<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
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
</context>
</TS>
